// [SECTION] Guide
// The Editor's entry points: start-up, mouse routing with the capture flags, timer ticks, keys,
// dropped files, painting and closing. Menu commands are in dispatch.cpp, the tool panel in
// panel.cpp, the viewport and dial gestures in viewport.cpp and dial.cpp.
#include "app/editor.h"

#include <algorithm>

#include "app/artwork.h"
#include "app/context_menu.h"
#include "app/file_flows.h"
#include "app/navigation.h"
#include "app/panel.h"
#include "app/readout.h"
#include "app/resources.h"
#include "app/viewport.h"
#include "primitives/system_objects.h"
#include "render/draw.h"
#include "render/shading.h"
#include "scene/lifecycle.h"

// Host is a reference, so the Platform passed here must outlive the Editor; everything else starts
// from the member initialisers until Create runs.
Editor::Editor(Platform& platform) : Host(platform) {}

// [SECTION] Start-up

void Editor::Create() {
  // The splash runs before anything of the editor exists.
  SplashMode = 1;
  // The true flag marks this box as the start-up splash; ShowAbout in dispatch.cpp clears
  // SplashMode and passes false for the plain About box.
  Host.ShowAboutBox(MakeAboutImage(), true);

  DialFace = MakeDialFace();
  RoundButton = MakeSunkenRoundButton();
  PanelImage = MakePanelArtwork();
  // ShownPanel starts blank at the panel's size; it only receives the panel artwork when the Paint
  // call at the end of Create copies it over from PanelImage.
  ShownPanel = Image(PanelWidth, ClientHeight);

  Selection = SelectionRecord{};
  Dial.DialPick[0] = Dial.DialPick[1] = Dial.DialPick[2] = Dial.DialPick[3] = 0;

  ViewportCentre[0] = static_cast<float>(ViewportRight - ViewportLeft) / 2.0f;
  ViewportCentre[1] = static_cast<float>(ViewportBottom - ViewportTop) / 2.0f;
  // The light starts over the viewport centre with a third value of 1000; LightSetting keeps the
  // three values so SetLightPosition can be called again with them.
  LightSetting[0] = ViewportCentre[0];
  LightSetting[1] = ViewportCentre[1];
  LightSetting[2] = 1000.0f;

  // A display under 16 bits per pixel only gets a warning; start-up carries on.
  if (Host.ScreenBitsPerPixel() < 16)
    Host.ShowMessageBox(ColorModeWarning, InvalidColorModeCaption, MessageOk, IconWarning);
  // If the renderer cannot be set up, Closed is set before the window goes, so every later entry
  // point returns at once and the scene is never built.
  if (InitialiseRenderer(View, ViewportLeft, ViewportTop, ViewportRight, ViewportBottom) == 0) {
    Closed = true;
    Host.DestroyWindow();
    return;
  }
  // Light and render mode need the initialised renderer, so they follow the check; flat shading is
  // the starting mode.
  SetLightPosition(View, Model, LightSetting[0], LightSetting[1], LightSetting[2]);
  SetRenderMode(View, Model, RenderModeFlat);

  BuildStartupScene(Model);
  CurrentColour[0] = CurrentColour[1] = CurrentColour[2] = 255;
  SetBuildColour(Model, 255, 255, 255);
  RedrawDial(*this);

  // Cleared after the start-up scene is built, so that scene alone never makes Close or New ask
  // about saving.
  Modified = 0;
  InteractionMode = ModeSelect;
  // A full-client repaint copies the whole panel artwork into ShownPanel and presents the window
  // for the first time.
  Paint(ClientRect{0, 0, ClientWidth, ClientHeight});
}

// [SECTION] Painting

void Editor::Paint(const ClientRect& rect) {
  // Only columns left of PanelWidth are copied: a rect from x 80 to 150 copies 20 columns, one
  // starting at x 120 copies none. The whole rect is still presented, since its viewport part is
  // the ViewportBitmap itself.
  if (Closed) return;
  // Client x below 100 shows the panel image; from 100 the window shows the viewport image itself.
  const int32_t panelRight = std::min(rect.Right, PanelWidth);
  if (panelRight > rect.Left)
    Blit(ShownPanel, rect.Left, rect.Top, PanelImage, rect.Left, rect.Top, panelRight - rect.Left,
         rect.Bottom - rect.Top);
  Host.PresentRect(rect);
}

// [SECTION] Mouse routing

void Editor::MouseDown(int32_t button, float x, float y) {
  if (Closed) return;
  TickRedrawDue = true;
  // The middle button goes to navigation whatever the capture flags say.
  if (button == ButtonMiddle) {
    NavigationPress(*this, x, y);
    return;
  }
  if (NavigationActive == 1) return;  // the other buttons wait for the view drag to end
  // Capture is taken before routing, so the moves and the release of this press reach the window
  // even outside it.
  Host.SetCapture();
  MouseX = x;
  MouseY = y;
  // An existing capture wins over position, so a second button pressed during a drag goes where
  // the first went; otherwise x below 100 is the panel, and a point within ViewportRight and
  // ViewportBottom the viewport.
  if (PanelCapture == 1) {
    PanelPress(*this, button, x, y);
  } else if (ViewportCapture == 1) {
    // Viewport handlers get coordinates relative to the viewport's top-left corner, not client
    // coordinates.
    ViewportPress(*this, button, x - ViewportLeft, y - ViewportTop);
  } else if (x < static_cast<float>(PanelWidth)) {
    PanelCapture = 1;
    PanelPress(*this, button, x, y);
  } else if (x <= ViewportRight && y <= ViewportBottom) {
    ViewportCapture = 1;
    ViewportPress(*this, button, x - ViewportLeft, y - ViewportTop);
  }
  // A popup opened by the press left its choice in PendingCommand; it runs only now, after the
  // handler returned, and the readout then reflects it.
  DeliverPendingCommand(*this);
  UpdateReadout(*this);
}

void Editor::MouseUp(int32_t button, float x, float y, uint32_t keyState) {
  if (Closed) return;
  TickRedrawDue = true;
  if (button == ButtonMiddle) {
    NavigationRelease(*this);
    return;
  }
  if (NavigationActive == 1) return;
  MouseX = x;
  MouseY = y;
  MoveKeys = keyState;
  Host.ReleaseCapture();
  // While the other button alone is still held, the capture stays for its release.
  const uint32_t otherButton = button == ButtonLeft ? MK_RBUTTON : MK_LBUTTON;
  // Only an exact match keeps the capture: releasing left with keyState MK_RBUTTON keeps it, with
  // MK_RBUTTON | MK_SHIFT it does not.
  const bool keepCapture = keyState == otherButton;
  // Routing mirrors MouseDown: a panel capture wins over a viewport capture, and without either
  // the release point decides.
  bool toPanel = PanelCapture == 1;
  bool toViewport = !toPanel && ViewportCapture == 1;
  if (!toPanel && !toViewport) {
    toPanel = x < static_cast<float>(PanelWidth);
    toViewport = !toPanel && x <= ViewportRight && y <= ViewportBottom;
  }
  if (toPanel) {
    // The capture flag is cleared before the release handler runs.
    if (!keepCapture) PanelCapture = 0;
    PanelRelease(*this, button, x, y);
  } else if (toViewport) {
    if (!keepCapture) ViewportCapture = 0;
    ViewportRelease(*this, button, x - ViewportLeft, y - ViewportTop);
  }
  DeliverPendingCommand(*this);
  UpdateReadout(*this);
}

void Editor::MouseMove(float x, float y, uint32_t keyState) {
  if (Closed) return;
  TickRedrawDue = true;
  MouseX = x;
  MouseY = y;
  MoveKeys = keyState;
  // Navigation only takes moves while the middle bit is still down; a move without it falls
  // through to the routing below.
  if (NavigationActive == 1 && (keyState & MK_MBUTTON) != 0) {
    NavigationDrag(*this, x, y, keyState);
    return;
  }
  // A drag button is recognised only alone or with exactly one of Shift or Ctrl: MK_LBUTTON |
  // MK_RBUTTON or MK_LBUTTON | MK_SHIFT | MK_CONTROL both give ButtonNone.
  int32_t m = ButtonNone;
  if (keyState == MK_LBUTTON || keyState == (MK_LBUTTON | MK_SHIFT) ||
      keyState == (MK_LBUTTON | MK_CONTROL))
    m = ButtonLeft;
  else if (keyState == MK_RBUTTON || keyState == (MK_RBUTTON | MK_SHIFT) ||
           keyState == (MK_RBUTTON | MK_CONTROL))
    m = ButtonRight;
  // The hover look ends when the mouse leaves the primitive-button area.
  if (keyState != MK_LBUTTON && Panel.HoverButton != 0 &&
      (x < 4 || x > 49 || y < 6 || y > 115)) {
    DrawPrimitiveButton(*this, Panel.HoverButton, LookNormal);
    Panel.ArmedButton = 0;
    Panel.HoverButton = 0;
  }
  // Without a button the position picks the side; with a button only the captured side gets the
  // move, so a drag keeps feeding its side after leaving it, and a button move with no capture
  // goes nowhere.
  if ((m == ButtonNone && x < static_cast<float>(PanelWidth)) || PanelCapture == 1)
    PanelMove(*this, m, x, y);
  else if ((m == ButtonNone && x >= static_cast<float>(PanelWidth)) || ViewportCapture == 1)
    ViewportDrag(*this, m, x - ViewportLeft, y - ViewportTop);
  DeliverPendingCommand(*this);
  UpdateReadout(*this);
}

void Editor::MouseWheel(int32_t notches, float x, float y) {
  if (Closed) return;
  // Unlike the other mouse handlers, the wheel neither sets TickRedrawDue nor delivers a pending
  // command.
  NavigationWheel(*this, notches, x, y);
  UpdateReadout(*this);
}

// [SECTION] Timers, keys, dropped files

void Editor::Timer(int32_t id) {
  if (Closed) return;
  // The one drag timer serves both the view drag and the editing gestures, chosen by
  // NavigationActive.
  if (id == DragTimer) {
    if (NavigationActive == 1)
      NavigationTick(*this);
    else
      DragTick(*this);
  } else if (id == HoverTimer) {
    // The hover timer stops itself once no button is hovered.
    if (Panel.HoverButton == 0) {
      Host.KillTimer(HoverTimer);
    } else {
      const ClientPoint at = Host.CursorPosition();
      const ClientRect area = Host.ClientArea();
      // The cursor is checked against the client area's size, so a cursor that left the window
      // ends the hover look even when no mouse move arrives.
      const bool inside = at.X >= 0 && at.X <= area.Right - area.Left + 1 && at.Y >= 0 &&
                          at.Y <= area.Bottom - area.Top + 1;
      if (!inside) {
        Host.KillTimer(HoverTimer);
        Panel.PreviousHoverButton = 0;
        DrawPrimitiveButton(*this, Panel.HoverButton, LookNormal);
        Panel.HoverButton = 0;
      }
    }
  }
  DeliverPendingCommand(*this);
  // Between events only the dial's ring and the joint solver change the current object.
  if (InteractionMode == ModeDialRotate || InteractionMode == ModeInverseKinematics)
    UpdateReadout(*this);
}

void Editor::KeyDown(int32_t virtualKey) {
  if (Closed) return;
  TickRedrawDue = true;
  // Delete acts only with a selection and no running drag timer; Home goes through Command, so it
  // behaves as the Reset View item. Other keys only refresh the readout.
  if (virtualKey == VirtualKeyDelete && Selection.group != 0 && DragTimerActive == 0)
    DeleteSelection(*this);
  else if (virtualKey == VirtualKeyHome)
    Command(CmdResetView);
  UpdateReadout(*this);
}

void Editor::DropFiles(const std::vector<std::string>& paths) {
  if (Closed) return;
  TickRedrawDue = true;
  // Exactly one path opens as a project; none or several show the single-file warning instead.
  if (paths.size() == 1)
    OpenProjectFlow(*this, 1, paths[0]);
  else
    ShowString(*this, StrDropSingleFile, AppCaption, MessageOk, IconWarning);
  UpdateReadout(*this);
}

// [SECTION] Closing

void Editor::Close() {
  if (Closed) return;
  // Asks only when user objects exist and were changed; a failed or cancelled Save As, or any
  // answer but No, keeps the window open.
  if (AllObjects(Model) != 0 && Modified == 1) {
    const MessageAnswer answer =
        ShowString(*this, StrSaveChanges, AppCaption, MessageYesNoCancel, IconWarning);
    if (answer == AnswerYes) {
      if (SaveAsFlow(*this) == 0) return;
    } else if (answer != AnswerNo) {
      return;
    }
  }
  PanelImage = Image();
  DialFace = Image();
  RoundButton = Image();
  ReleaseBuffers(*this);
  Closed = true;
  Host.DestroyWindow();
}

void ReleaseBuffers(Editor& e) {
  Renderer& r = e.View;
  // Assigning fresh empty containers gives their memory back; clear() would keep the capacity.
  r.FrameBuffer = Image();
  r.ViewportBitmap = Image();
  r.DepthBuffer = std::vector<float>();
  r.DepthClearRow = std::vector<float>();
  r.PhongSamples = std::vector<PhongSample>();
  r.RowCoverage = std::vector<int32_t>();
  r.PolygonRows = std::vector<RowBand>();
  r.RowCrossings = std::vector<int32_t>();
  r.BandPolygons = std::vector<int32_t>();
  r.SortEntries = std::vector<DrawOrderEntry>();
  r.SortedKeys = std::vector<float>();
  r.SortedFirst = 0, r.SortedLast = -1;
  Scene& s = e.Model;
  s.PolygonTable = std::vector<MeshPolygon>();
  s.ObjectTable = std::vector<SceneObject>();
  s.VertexTable = std::vector<MeshVertex>();
  // The counts are zeroed together with the tables, so no count names entries that are gone.
  s.PolygonCount = s.ObjectCount = s.VertexCount = 0;
  s.SystemObjectCount = s.SystemPolygonCount = s.SystemVertexCount = 0;
  s.TableOverflow = 0;
}

// [SECTION] Shared helpers

void DeliverPendingCommand(Editor& e) {
  // A loop, since a delivered command may open a popup that leaves another choice; each is cleared
  // before it runs, and the loop stops if a command closes the editor.
  while (e.PendingCommand != 0 && !e.Closed) {
    const int32_t id = e.PendingCommand;
    e.PendingCommand = 0;
    e.Command(id);
  }
}

void CopyToWindow(Editor& e, const Image& src, int32_t sx, int32_t sy, int32_t w, int32_t h,
                  int32_t dx, int32_t dy) {
  Blit(e.ShownPanel, dx, dy, src, sx, sy, w, h);
  e.Host.PresentRect(ClientRect{dx, dy, dx + w, dy + h});
}

void RedrawView(Editor& e) {
  RenderScene(e.View, e.Model, e.Selection.group, e.HighlightSelection);
  PresentViewport(e);
}

void PresentViewport(Editor& e) {
  e.Host.PresentRect(ClientRect{ViewportLeft, ViewportTop, ViewportLeft + e.View.ViewportWidth,
                                ViewportTop + e.View.ViewportHeight});
}

void SetMode(Editor& e, int32_t mode) {
  e.InteractionMode = mode;
  // A mode without a label changes InteractionMode only, and StatusText keeps its old text.
  if (const char* label = ModeLabel(mode)) {
    e.StatusText = label;
    ShowStatus(e);
  }
}

void EnableUndo(Editor& e, bool enabled) {
  // The flag mirrors the menu item's state so it can be read back without asking the platform.
  e.UndoEnabled = enabled;
  e.Host.EnableMenuItem(CmdUndo, enabled);
}

void StartDragTimer(Editor& e) {
  e.Host.SetTimer(DragTimer, DragTimerPeriod);
  e.DragTimerActive = 1;
}

void StopDragTimer(Editor& e) {
  e.Host.KillTimer(DragTimer);
  e.DragTimerActive = 0;
}

void TurnGizmo(Editor& e, const Vec4& b, const Vec4& c) {
  AlignObjectAxis(e.Model, 1, 2, b.x, b.y, b.z);
  AlignObjectAxis(e.Model, 1, 3, c.x, c.y, c.z);
}

void TurnGizmoToRest(Editor& e) {
  TurnGizmo(e, Vec4{0, 0, 1, 0}, Vec4{0, 0, 0, 1});
}

MessageAnswer ShowString(Editor& e, int32_t id, const char* caption, MessageButtons buttons,
                         MessageIcon icon) {
  return e.Host.ShowMessageBox(LoadString(id), caption, buttons, icon);
}
