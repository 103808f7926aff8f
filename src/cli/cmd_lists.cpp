// kelvane-cli catalogue and commands: the ids a batch user needs, as tab-separated lines.
//
// catalogue: ID, panel button (1..10), primitive name, one line per primitive in popup order.
// commands:  ID, where the command sits (a main menu title, "context menu" or "button N"), its
//            text without mnemonics, the shortcut in brackets; every id `command ID` accepts.
#include <cstdio>
#include <set>
#include <string>

#include "app/context_menu.h"
#include "app/resources.h"
#include "cli/commands.h"
#include "primitives/catalogue.h"

namespace {

// A menu text as a reader sees it: no "&" marks, a tab-separated shortcut in brackets.
std::string PlainText(const std::string& text) {
  std::string plain;
  for (char c : text)
    if (c != '&') plain += c;
  const size_t tab = plain.find('\t');
  if (tab != std::string::npos) plain = plain.substr(0, tab) + " (" + plain.substr(tab + 1) + ")";
  return plain;
}

void PrintCommand(int32_t id, const std::string& where, const std::string& text) {
  std::printf("%d\t%s\t%s\n", id, where.c_str(), PlainText(text).c_str());
}

}  // namespace

int CliCatalogue(const CliArgs& args) {
  if (!args.empty()) return CliUsage("catalogue");
  for (const CatalogueEntry& e : CatalogueEntries())
    std::printf("%d\t%d\t%s\n", e.CommandId, e.Button, e.MenuText);
  return 0;
}

int CliCommands(const CliArgs& args) {
  if (!args.empty()) return CliUsage("commands");
  std::string title;
  for (const MenuEntry& m : MainMenu()) {
    if (m.Popup) title = PlainText(m.Text);
    else if (m.Text != nullptr) PrintCommand(m.Id, title, m.Text);
  }
  // The single-object form of the context menu, then what only the all-objects form offers.
  std::set<int32_t> listed;
  for (int32_t allSelected : {0, 1})
    for (const PopupItem& item : ContextMenuItems(allSelected))
      if (!item.Separator && listed.insert(item.Id).second)
        PrintCommand(item.Id, "context menu", item.Text);
  for (const CatalogueEntry& e : CatalogueEntries())
    PrintCommand(e.CommandId, "button " + std::to_string(e.Button), e.MenuText);
  return 0;
}
