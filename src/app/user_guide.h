// The HTML user guide: where it lies beside the program, and Help > User Guide (command 40030),
// which opens it in the desktop's browser.
//
// The guide is the folder guide/ holding index.html and its pictures. A build keeps a copy next
// to the desktop program's executable; an installation puts it under share/doc/kelvane/ of the
// prefix whose bin/ holds the program. Both places are tried in that order.
#pragma once

#include <string>

struct Editor;

// Told when neither place holds the guide.
constexpr const char* UserGuideMissingMessage =
    "The user guide cannot be found. It belongs in the folder \"guide\" beside the program, or "
    "in share/doc/kelvane/guide of its installation.";

// The guide's index.html for a program in `programFolder`, or an empty string when neither
// place holds it (or the folder is not known).
std::string FindUserGuide(const std::string& programFolder);

// Command 40030: opens the guide in the desktop's browser, or says why it cannot.
void OpenUserGuide(Editor& e);
