/*
 * Implements every Platform call of ScriptedPlatform by recording the request in a public field
 * and, for dialogs, answering from the matching queue. Each message box, file, colour or
 * properties dialog and each popup uses up at most one queued answer per attempt. An empty queue
 * means cancel, and an answer the box or menu cannot give is replaced by cancel or the negative
 * answer. The properties dialog keeps taking answers until one passes the request's Refusal check,
 * recording each refusal as a warning box. The remaining calls only set recorded state: timers,
 * menu states, capture, present count, About boxes and opened documents.
 */
#include "app/scripted_platform.h"

#include "app/properties.h"
#include "app/resources.h"

namespace {

// The answer of a box closed without a choice.
MessageAnswer NegativeAnswer(MessageButtons buttons) {
  // MessageOk and any other button set give AnswerOk.
  switch (buttons) {
    case MessageYesNo: return AnswerNo;
    case MessageYesNoCancel: return AnswerCancel;
    default: return AnswerOk;
  }
}

// Whether a box with these buttons can give this answer.
bool Offers(MessageButtons buttons, MessageAnswer answer) {
  switch (buttons) {
    case MessageYesNo: return answer == AnswerYes || answer == AnswerNo;
    case MessageYesNoCancel:
      return answer == AnswerYes || answer == AnswerNo || answer == AnswerCancel;
    default: return answer == AnswerOk;
  }
}

// An empty queue and a queued std::nullopt both come back as nullopt, so both mean cancel to the
// caller.
template <typename T>
std::optional<T> TakeFront(std::deque<std::optional<T>>& queue) {
  if (queue.empty()) return std::nullopt;
  std::optional<T> front = queue.front();
  queue.pop_front();
  return front;
}

}  // namespace

MessageAnswer ScriptedPlatform::ShowMessageBox(const std::string& text, const std::string& caption,
                                               MessageButtons buttons, MessageIcon icon) {
  // Every box is recorded in Messages; only OK-only boxes with the warning icon are also added to
  // ErrorBoxes.
  Messages.push_back(ShownMessage{caption, text, buttons, icon});
  if (buttons == MessageOk && icon == IconWarning) ErrorBoxes.push_back(text);
  if (MessageAnswers.empty()) return NegativeAnswer(buttons);
  // The front answer is used up even when the box does not offer it. For example, an AnswerYes
  // queued for an OK box is consumed, and the box returns AnswerOk.
  const MessageAnswer answer = MessageAnswers.front();
  MessageAnswers.pop_front();
  return Offers(buttons, answer) ? answer : NegativeAnswer(buttons);
}

std::optional<std::string> ScriptedPlatform::ShowOpenDialog(const FileDialogRequest& request) {
  OpenDialogs.push_back(request);
  return TakeFront(OpenAnswers);
}

std::optional<std::string> ScriptedPlatform::ShowSaveDialog(const FileDialogRequest& request) {
  SaveDialogs.push_back(request);
  std::optional<std::string> path = TakeFront(SaveAnswers);
  // Like the desktop dialog, add the default extension to a name typed without one.
  if (path && !request.DefaultExtension.empty()) {
    // The extension is added when there is no dot, or when the last dot lies before the last path
    // separator. With DefaultExtension "png", "shots/one" becomes "shots/one.png" and "v1.2/name"
    // becomes "v1.2/name.png", while "name.txt" is kept as it is.
    const size_t slash = path->find_last_of("/\\");
    const size_t dot = path->find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
      *path += "." + request.DefaultExtension;
  }
  return path;
}

std::optional<ColourRef> ScriptedPlatform::ShowColourDialog(CustomColours&) {
  ++ColourDialogs;
  return TakeFront(ColourAnswers);
}

std::optional<PropertiesValues> ScriptedPlatform::ShowPropertiesDialog(
    const PropertiesRequest& request) {
  // The opening values are recorded once per dialog, before any answer is tried.
  PropertiesDialogs.push_back(request.Current);
  for (;;) {
    const std::optional<PropertiesValues> answer = TakeFront(PropertiesAnswers);
    if (!answer) return std::nullopt;
    // A request without a Refusal callback accepts any answer. A refused answer is recorded as a
    // warning box under PropertiesCaption, and the loop takes the next answer. A script holding
    // only refused values therefore ends in cancel once its queue runs out.
    const std::string refusal = request.Refusal ? request.Refusal(*answer) : std::string();
    if (refusal.empty()) return answer;
    Messages.push_back(ShownMessage{PropertiesCaption, refusal, MessageOk, IconWarning});
    ErrorBoxes.push_back(refusal);
  }
}

void ScriptedPlatform::ShowReadout(const std::string& text) { Readout = text; }

int32_t ScriptedPlatform::TrackPopupMenu(const std::vector<PopupItem>& items, ClientPoint at) {
  std::vector<int32_t> ids;
  for (const PopupItem& item : items)
    if (!item.Separator) ids.push_back(item.Id);
  Popups.push_back(ids);
  PopupPoints.push_back(at);
  // An empty queue returns 0, meaning cancel. A queued id that is not an item of this menu is used
  // up and also returns 0.
  if (PopupAnswers.empty()) return 0;
  const int32_t answer = PopupAnswers.front();
  PopupAnswers.pop_front();
  // Only an item of the menu can be chosen.
  for (int32_t id : ids)
    if (id == answer) return answer;
  return 0;
}

// Setting a timer again with the same id replaces its period; killing an id that is not running
// changes nothing.
void ScriptedPlatform::SetTimer(int32_t id, int32_t periodMs) { Timers[id] = periodMs; }

void ScriptedPlatform::KillTimer(int32_t id) { Timers.erase(id); }

void ScriptedPlatform::EnableMenuItem(int32_t commandId, bool enabled) {
  MenuEnabled[commandId] = enabled;
}

void ScriptedPlatform::CheckMenuItem(int32_t commandId, bool checked) {
  MenuChecked[commandId] = checked;
}

void ScriptedPlatform::SetCapture() { Captured = true; }

void ScriptedPlatform::ReleaseCapture() { Captured = false; }

ClientPoint ScriptedPlatform::CursorPosition() { return Cursor; }

// The area is always the fixed window size from the resources, whatever the script does.
ClientRect ScriptedPlatform::ClientArea() { return ClientRect{0, 0, ClientWidth, ClientHeight}; }

int32_t ScriptedPlatform::ScreenBitsPerPixel() { return BitsPerPixel; }

// Presenting only counts the calls; no pixels are kept.
void ScriptedPlatform::PresentRect(const ClientRect&) { ++PresentCount; }

void ScriptedPlatform::ShowAboutBox(const Image&, bool splash) { AboutBoxes.push_back(splash); }

std::string ScriptedPlatform::ProgramFolder() { return Folder; }

// The path is recorded even when DocumentsOpen makes the call report failure.
bool ScriptedPlatform::OpenDocument(const std::string& path) {
  OpenedDocuments.push_back(path);
  return DocumentsOpen;
}

void ScriptedPlatform::DestroyWindow() { Destroyed = true; }
