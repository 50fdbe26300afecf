// The main window's sidebars and style tabs.
// Placeholder bodies: the sidebars and the tab commands arrive with the window's actions.
#include "VelmoraMains.h"

void TVelmoraMain::ToggleSidebar(TSidebarKind) {}
bool TVelmoraMain::SidebarShowing(TSidebarKind) const { return false; }
void TVelmoraMain::RemoveStyleTab() {}
void TVelmoraMain::RenameStyleTab() {}
void TVelmoraMain::MoveStyleTab(int32_t) {}
bool TVelmoraMain::CanEditStyleTab() const { return false; }
bool TVelmoraMain::CanMoveStyleTab(int32_t) const { return false; }
