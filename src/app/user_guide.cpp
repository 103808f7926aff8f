/*
 * Finds the guide's index.html in two fixed places under the program's folder and opens it through
 * the host, warning the user when it is absent or cannot be shown.
 */
#include "app/user_guide.h"

#include <filesystem>
#include <system_error>

#include "app/editor.h"
#include "app/resources.h"

std::string FindUserGuide(const std::string& programFolder) {
  if (programFolder.empty()) return {};
  const std::filesystem::path folder(programFolder);
  for (const std::filesystem::path& candidate :
       {folder / "guide" / "index.html",
        folder / ".." / "share" / "doc" / "kelvane" / "guide" / "index.html"}) {
    // The error code keeps is_regular_file from throwing, so a place that cannot be examined
    // counts as absent and the next one is tried.
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error))
      return candidate.lexically_normal().string();
  }
  return {};
}

void OpenUserGuide(Editor& e) {
  const std::string guide = FindUserGuide(e.Host.ProgramFolder());
  if (guide.empty()) {
    e.Host.ShowMessageBox(UserGuideMissingMessage, AppCaption, MessageOk, IconWarning);
    return;
  }
  if (!e.Host.OpenDocument(guide))
    e.Host.ShowMessageBox("The user guide could not be shown: the desktop found no web browser "
                          "for it. Open " + guide + " in a web browser.",
                          AppCaption, MessageOk, IconWarning);
}
