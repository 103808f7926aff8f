// Editor: the window procedure of the modeller. It owns the document (Model, a Scene), the
// renderer (View), the images the window shows, and every piece of editor state: selection,
// interaction mode, gesture, panel, dial, joint and undo state. It talks to the desktop only
// through a Platform.
//
// Images: the client area (611 x 414) shows ShownPanel at x 0..99 and the renderer's
// ViewportBitmap itself at x 100..610, so a new picture is shown without copying it anywhere.
// Handlers draw into PanelImage and copy the changed part into ShownPanel, or draw into the
// ViewportBitmap, and present the rectangle; the button looks are drawn into ShownPanel only, so
// Paint (restore from PanelImage) removes them, as a repaint does on the desktop.
//
// Layering: the event handlers of the viewport and the dial (ViewportPress, ViewportDrag,
// DragTick, ViewportRelease, DialPress, DialDrag) live in src/app because they change the status
// label, the dial, timers, menu states and the undo record; src/editing holds the algorithms they
// call, as functions of Scene and Renderer only (joint solver, Boolean operations, dial picking).
//
// Call order: construct, then Create() once; afterwards any entry point in any order until
// Closed. A popup choice is delivered as a Command after the handler that opened it returns.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/platform.h"
#include "editing/boolean_workspace.h"
#include "editing/joints.h"
#include "render/image.h"
#include "render/renderer.h"
#include "scene/scene.h"
#include "scene/transforms.h"

// Interaction modes; the status label text of each is ModeLabel (panel.h).
enum ModeCode : int32_t {
  ModeBooleanDifference = 1700,
  ModeBooleanIntersection = 1701,
  ModeBooleanUnion = 1702,
  ModeInverseKinematics = 1703,
  ModeDialRotate = 1704,
  ModeDialScaleA = 1705,
  ModeDialMoveA = 1706,
  ModeDialScaleB = 1707,
  ModeDialMoveB = 1708,
  ModeDialScaleC = 1709,
  ModeDialMoveC = 1710,
  ModePaint = 1711,
  ModePickColor = 1712,
  ModePositionLight = 1713,
  ModeSelect = 1714,
  ModeRotate = 1715,
  ModeScale = 1716,
  ModeTranslate = 1717,
};

// Kinds of the single undo record.
enum UndoKindCode : int32_t {
  UndoNothing = 0,
  UndoPolygonColour = 1800,
  UndoLightPosition = 1801,
  UndoOrientation = 1802,
  UndoScale = 1803,
  UndoScaleXY = 1804,
  UndoPosition = 1805,
  UndoProperties = 1806,  // a dialog change of more than one of pivot, sizes and orientation
};

// What commands act on: group is the current object (0 = nothing selected).
struct SelectionRecord {
  int32_t group = 0;
  int32_t polygon = 0;
  int32_t object = 0;
  int32_t kind = 0;
};

// The one undo step (filled by the recorders, restored by CmdUndo).
struct UndoEntry {
  int32_t UndoKind = UndoNothing;
  int32_t UndoObject = 0;  // an object index, or a polygon index for UndoPolygonColour
  float UndoValueA[3] = {0, 0, 0};
  float UndoValueB[3] = {0, 0, 0};
  // UndoProperties only: axis C and the sizes (A is the pivot, B axis B).
  float UndoValueC[3] = {0, 0, 0};
  float UndoValueD[3] = {0, 0, 0};
  int32_t UndoTaken = 0;  // 1 once the running gesture has recorded
};

// State of a mouse gesture in the viewport or the dial.
struct GestureState {
  float DragAnchor[2] = {0, 0};  // position at the press and after every handled move
  float PressPoint[2] = {0, 0};  // position of the last press
  Vec4 PressAxes[2] = {};        // axis B and axis C of the current object at the press
  float ScaleExtents[3] = {0, 0, 0};
  // Snap to Grid: where the gesture would have put things without snapping (pivot, or the
  // largest or screen extents), and the turn not yet applied as a rotation vector in screen axes.
  int32_t SnapStarted = 0;  // 0 until the first snapped step of the gesture
  float SnapStart[3] = {0, 0, 0};
  float SnapIdeal[3] = {0, 0, 0};
  float SnapTurn[3] = {0, 0, 0};
  float TurnedAngle = 0;  // degrees turned by the running Rotate gesture or dial ring
};

// Primitive and tool button state of the panel.
struct PanelState {
  int32_t HoverButton = 0;
  int32_t PreviousHoverButton = 0;
  int32_t ArmedButton = 0;
  int32_t PressedButton = 0;
  int32_t ArmedTool = 0;
  int32_t DialActive = 0;
};

// State of a dial gesture.
struct DialState {
  int32_t DialPick[4] = {0, 0, 0, 0};  // pick record of the last dial press
  Vec4 DialAxis = {};
  float DialStep = 0;
  float DialDirection[2] = {0, 0};
};

struct Editor {
  explicit Editor(Platform& platform);

  // [SECTION] Entry points: the window procedure.
  // Start-up: buffers, system objects, initial state, splash. Called once.
  void Create();
  // A button press; button 1 left, 2 right, 3 middle; client coordinates.
  void MouseDown(int32_t button, float x, float y);
  // A button release with the key-state word (MK_* bits) of the moment.
  void MouseUp(int32_t button, float x, float y, uint32_t keyState);
  // A mouse move with the key-state word.
  void MouseMove(float x, float y, uint32_t keyState);
  // `notches` steps of the mouse wheel at a client point; positive zooms in.
  void MouseWheel(int32_t notches, float x, float y);
  // A menu item, accelerator or popup choice.
  void Command(int32_t id);
  // A tick of window timer `id` (DragTimer or HoverTimer).
  void Timer(int32_t id);
  // A key press by virtual-key code.
  void KeyDown(int32_t virtualKey);
  // Files dropped on the window.
  void DropFiles(const std::vector<std::string>& paths);
  // The window's close box (also the Exit command).
  void Close();
  // Restores the panel part of a client rectangle from PanelImage and presents the rectangle
  // (a repaint; the viewport part always shows the ViewportBitmap).
  void Paint(const ClientRect& rect);

  // [SECTION] Document and renderer.
  Platform& Host;
  Scene Model;
  Renderer View;

  // [SECTION] Editor state.
  SelectionRecord Selection;
  int32_t InteractionMode = 0;
  int32_t Modified = 0;
  int32_t AllSelected = 0;
  int32_t PanelCapture = 0;
  int32_t ViewportCapture = 0;
  int32_t DragTimerActive = 0;
  int32_t NewPrimitivePending = 0;
  int32_t BooleanOperandA = 0;
  BooleanWorkspace BooleanWork;  // Boolean work memory, kept from one operation to the next
  int32_t HighlightSelection = 1;
  int32_t SplashMode = 0;
  int32_t CurrentColour[3] = {255, 255, 255};
  CustomColours CustomColourSlots = {};
  float LightSetting[3] = {0, 0, 0};
  float ViewportCentre[2] = {0, 0};
  float MouseX = 0, MouseY = 0;  // position of the last mouse event
  std::string StatusText;       // empty until the first mode change: the artwork reads "Select"
  UndoEntry UndoRecord;
  GestureState Gesture;
  PanelState Panel;
  DialState Dial;
  JointSolver Joint;  // set at the grab, used by the ticks
  int32_t NavigationActive = 0;          // 1 while a middle-button drag turns or pans the view
  float NavigationAnchor[2] = {0, 0};    // client position of its press and last move

  // Snap to Grid (command 40029) and the key-state word of the last mouse move (its Shift bit
  // chooses the fine steps).
  int32_t SnapToGrid = 0;
  uint32_t MoveKeys = 0;
  // The line under the client area: position, size, turn and grid step, or what a click does.
  std::string ReadoutText;

  // Menu item states as last sent to the platform.
  bool UndoEnabled = false;
  bool HighlightChecked = true;

  // True when an event since the last drag-timer redraw may have changed what the viewport
  // shows; a tick with nothing new to show draws nothing, so holding a button still costs no work.
  bool TickRedrawDue = false;

  // A popup choice waiting to be delivered as a command (0 = none).
  int32_t PendingCommand = 0;
  // True once the window was destroyed; every entry point then does nothing.
  bool Closed = false;

  // [SECTION] Images.
  Image ShownPanel;    // the panel part of the client area as shown (100 x 414)
  Image PanelImage;    // bitmap 103, drawn on at run time
  Image DialFace;      // bitmap 106, the empty dial
  Image RoundButton;   // bitmap 105, sunken look of a round tool button
};

// [SECTION] Helpers the handlers share (editor.cpp).
// Renders the scene with the current selection and highlight and shows the viewport.
void RedrawView(Editor& e);
// Presents the viewport rectangle: the window shows the ViewportBitmap as it now stands.
void PresentViewport(Editor& e);
// Delivers a popup choice left by the handler that just returned, as a command.
void DeliverPendingCommand(Editor& e);
// Copies a w x h block of `src` at (sx, sy) into ShownPanel at (dx, dy) and presents it.
void CopyToWindow(Editor& e, const Image& src, int32_t sx, int32_t sy, int32_t w, int32_t h,
                  int32_t dx, int32_t dy);
// Sets InteractionMode; a mode with a label also sets StatusText and shows it.
void SetMode(Editor& e, int32_t mode);
// Enables or greys the Undo item.
void EnableUndo(Editor& e, bool enabled);
// Starts DragTimer and sets DragTimerActive.
void StartDragTimer(Editor& e);
// Stops DragTimer and clears DragTimerActive.
void StopDragTimer(Editor& e);
// Turns the gizmo (object 1) so that its axis B, then its axis C, point along b and c.
void TurnGizmo(Editor& e, const Vec4& b, const Vec4& c);
// Turns the gizmo back to its rest frame B = (0, 1, 0), C = (0, 0, 1).
void TurnGizmoToRest(Editor& e);
// Selects the newest object, brings it to scene size and place, back to ModeSelect.
void PostCreationStep(Editor& e);
// Selects the newest object where it stands (an import), as a new primitive is selected, back to
// ModeSelect; `place` first brings it to scene size and place, as PostCreationStep does.
void SelectNewestObject(Editor& e, bool place);
// Deletes an object (a group with its members, the all-objects object with everything) and
// forgets every index that named an object: the selection and a pending Boolean operand A.
void RemoveObjects(Editor& e, int32_t object);
// Deletes Selection.group (command 604 and the Delete key); after Select All, or whenever the
// all-objects container is selected, it asks first.
void DeleteSelection(Editor& e);
// Frees the renderer's buffers and the scene tables and zeroes the counts (at the close).
void ReleaseBuffers(Editor& e);
// Shows a message box with the string table text `id`.
MessageAnswer ShowString(Editor& e, int32_t id, const char* caption, MessageButtons buttons,
                         MessageIcon icon);
