// The command handlers of the main menu, the accelerators and the popup menus, and the step that
// follows the creation of every primitive.
#include "app/artwork.h"
#include "app/context_menu.h"
#include "app/editor.h"
#include "app/file_formats.h"
#include "app/file_flows.h"
#include "app/navigation.h"
#include "app/panel.h"
#include "app/properties.h"
#include "app/readout.h"
#include "app/resources.h"
#include "app/undo.h"
#include "app/user_guide.h"
#include "primitives/catalogue.h"
#include "render/camera.h"
#include "render/shading.h"
#include "render/view.h"
#include "scene/lifecycle.h"

namespace {

// Asks "Save changes to untitled?" when the scene holds unsaved user objects; false = stop.
bool ConfirmDiscard(Editor& e) {
  if (AllObjects(e.Model) == 0 || e.Modified != 1) return true;
  const MessageAnswer answer =
      ShowString(e, StrSaveChanges, AppCaption, MessageYesNoCancel, IconWarning);
  if (answer == AnswerYes) return SaveAsFlow(e) != 0;
  return answer == AnswerNo;
}

void NewScene(Editor& e) {
  if (!ConfirmDiscard(e)) return;
  ResetView(e.View, e.Model);
  const int32_t all = AllObjects(e.Model);
  if (all != 0) RemoveObjects(e, all);
  // Even an empty scene starts over with nothing selected and the gizmo at rest.
  e.Selection = SelectionRecord{};
  e.AllSelected = 0;
  TurnGizmoToRest(e);
  // The light goes back to the middle of the viewport (its true centre, 255.5 and 207).
  e.LightSetting[0] = static_cast<float>(ViewportRight - ViewportLeft + 1) / 2.0f;
  e.LightSetting[1] = static_cast<float>(ViewportBottom - ViewportTop + 1) / 2.0f;
  e.LightSetting[2] = 1000.0f;
  SetLightPosition(e.View, e.Model, e.LightSetting[0], e.LightSetting[1], e.LightSetting[2]);
  RedrawView(e);
  RedrawDial(e);
  EnableUndo(e, false);
}

void SelectAll(Editor& e) {
  e.Selection.object = AllObjects(e.Model);
  e.Selection.polygon = 0;
  e.Selection.group = e.Selection.object;
  if (e.Selection.group == 0) return;
  e.AllSelected = 1;
  TurnGizmo(e, ObjectAxis(e.Model, e.Selection.group, 2), ObjectAxis(e.Model, e.Selection.group, 3));
  RedrawView(e);
  RedrawDial(e);
}

void DeselectAll(Editor& e) {
  e.Selection.group = e.Selection.polygon = e.Selection.object = 0;
  e.AllSelected = 0;
  TurnGizmoToRest(e);
  RedrawView(e);
  RedrawDial(e);
}

void ToggleHighlight(Editor& e) {
  e.HighlightSelection = e.HighlightSelection == 1 ? 0 : 1;
  RedrawView(e);
  e.HighlightChecked = e.HighlightSelection == 1;
  e.Host.CheckMenuItem(CmdHighlightSelection, e.HighlightChecked);
}

void ChooseRender(Editor& e, int32_t projection, int32_t mode) {
  if (projection >= 0) SetProjection(e.View, projection);
  SetRenderMode(e.View, e.Model, mode);
  RedrawView(e);
}

void ToggleSnapToGrid(Editor& e) {
  e.SnapToGrid = e.SnapToGrid == 1 ? 0 : 1;
  e.Host.CheckMenuItem(CmdSnapToGrid, e.SnapToGrid == 1);
}

void ShowAbout(Editor& e) {
  e.SplashMode = 0;
  e.Host.ShowAboutBox(MakeAboutImage(), false);
}

// A catalogue command; a primitive that does not fit whole leaves everything as it was and the
// user is told why nothing appeared.
void CreatePrimitive(Editor& e, int32_t id) {
  std::array<int32_t, 4> selection = {e.Selection.group, e.Selection.polygon, e.Selection.object,
                                      e.Selection.kind};
  if (RunCatalogueEntry(e.Model, id, selection) == 0) {
    e.Host.ShowMessageBox(SceneFullMessage, AppCaption, MessageOk, IconWarning);
    return;
  }
  e.Selection = SelectionRecord{selection[0], selection[1], selection[2], selection[3]};
  e.NewPrimitivePending = 1;
}

// An export of the format table; a scene without user objects has nothing to export.
void ExportFormat(Editor& e, const FileFormat& format) {
  if (AllObjects(e.Model) != 0) ExportFormatFlow(e, format);
}

}  // namespace

void Editor::Command(int32_t id) {
  if (Closed) return;
  TickRedrawDue = true;
  Editor& e = *this;
  switch (id) {
    case CmdNew: NewScene(e); break;
    case CmdOpen: OpenProjectFlow(e, 0, std::string()); break;
    case CmdSaveAs: SaveAsFlow(e); break;
    case CmdSaveImage:
      if (SaveImageFlow(e) == 0) ShowString(e, StrSaveFailed, AppCaption, MessageOk, IconWarning);
      break;
    case CmdImportMesh: ImportMeshFlow(e); break;
    case CmdExit: Close(); break;
    case CmdUndo: UndoLastChange(e); break;
    case CmdSelectAll: SelectAll(e); break;
    case CmdDeselectAll: DeselectAll(e); break;
    case CmdChooseCustomColor: ChooseCustomColor(e); break;
    case CmdHighlightSelection: ToggleHighlight(e); break;
    case CmdPaintPolygonFace: SetMode(e, ModePaint); break;
    case CmdPickColor: SetMode(e, ModePickColor); break;
    case CmdPositionLight: SetMode(e, ModePositionLight); break;
    case CmdSnapToGrid: ToggleSnapToGrid(e); break;
    case CmdProperties: ShowPropertiesDialogFor(e); break;
    case CmdWireframeOrthogonal: ChooseRender(e, ProjectionOrthogonal, RenderModeWireframe); break;
    case CmdWireframePerspective: ChooseRender(e, ProjectionPerspective, RenderModeWireframe); break;
    case CmdFlatShading: ChooseRender(e, -1, RenderModeFlat); break;
    case CmdGouraudShading: ChooseRender(e, -1, RenderModeGouraud); break;
    case CmdPhongShading: ChooseRender(e, -1, RenderModePhong); break;
    case CmdResetView: ResetViewCommand(e); break;
    case CmdHelpTopics: ShowString(e, StrHelpTopics, AppCaption, MessageOk, IconInformation); break;
    case CmdUserGuide: OpenUserGuide(e); break;
    case CmdAbout: ShowAbout(e); break;
    default:
      if (const FileFormat* format = FindExportFormat(id))
        ExportFormat(e, *format);
      else if (id >= CmdBooleanDifference && id <= CmdTopView)
        ContextCommand(e, id);
      else if (FindCatalogueEntry(id) != nullptr)
        CreatePrimitive(e, id);
      break;
  }
  if (NewPrimitivePending == 1 && !Closed) PostCreationStep(e);
  UpdateReadout(e);
}

void PostCreationStep(Editor& e) {
  e.NewPrimitivePending = 0;
  SelectNewestObject(e, true);
}

void SelectNewestObject(Editor& e, bool place) {
  const std::array<int32_t, 4> newest = NewestObjectSelection(e.Model);
  e.Selection = SelectionRecord{newest[0], newest[1], newest[2], newest[3]};
  if (e.Selection.group == 0) e.Selection.group = e.Selection.object;
  e.AllSelected = 0;
  if (place) PlaceNewPrimitive(e.Model, e.Selection.group);
  TurnGizmo(e, ObjectAxis(e.Model, 0, 2), ObjectAxis(e.Model, 0, 3));
  RedrawView(e);
  RedrawDial(e);
  EnableUndo(e, false);
  SetMode(e, ModeSelect);
  e.Modified = 1;
}

void RemoveObjects(Editor& e, int32_t object) {
  DeleteSceneObject(e.Model, object);
  e.Selection = SelectionRecord{};
  e.AllSelected = 0;
  // Deletion renumbers the objects after the removed ones, so a waiting operand A may now name
  // another object or none: the pending Boolean waits for a new operand A instead.
  e.BooleanOperandA = 0;
  TurnGizmoToRest(e);
}

void DeleteSelection(Editor& e) {
  if (e.Selection.group == 0 || e.DragTimerActive != 0) return;
  // Deleting the all-objects container empties the scene, however it came to be selected (Select
  // All, or a refused Boolean right after an open or a save selecting the newest object): it
  // always asks first.
  const bool everything = e.AllSelected == 1 ||
                          (ResolveObject(e.Model, e.Selection.group) != 0 &&
                           e.Model.ObjectTable[e.Selection.group].Kind == KindAllObjects);
  if (everything &&
      ShowString(e, StrConfirmDeleteAll, ConfirmDeletionCaption, MessageYesNo, IconQuestion) !=
          AnswerYes)
    return;
  RemoveObjects(e, e.Selection.group);
  RedrawView(e);
  RedrawDial(e);
  EnableUndo(e, false);
  e.Modified = 1;
}
