// The style list sidebar.
#include "app/sidebars/StyleListFrames.h"

#include "foundation/model/FileDataLists.h"
#include "foundation/model/Files.h"
#include "styleview/options/LayoutStyles.h"
#include "foundation/view/MenuUtils.h"
#include "foundation/view/MessageBoxes.h"
#include "styleview/options/ScheduleStyles.h"
#include "platform/system/SysUtils.h"

namespace {

// What the copy of a deleted style's file is.
const char DeletedStyleWords[] = "削除したスタイル";

// This is how the frame tells the two kinds of node apart: a category node carries no style and
// gives null, as does a null node.
TBaseStyle* StyleOf(TTreeNode* Node) { return Node ? dynamic_cast<TBaseStyle*>(Node->Data) : nullptr; }

// Gives Style the name NewName as its own: a style that follows a built-in style first takes the
// built-in values and keeps them, since its file would otherwise be read under the built-in name.
void GiveOwnName(TBaseStyle* Style, const std::string& NewName) {
  // A layout style brings its own Rename, which takes the place of the three steps below.
  if (auto* layout = dynamic_cast<TLayoutStyle*>(Style)) {
    layout->Rename(NewName);
    return;
  }
  // The built-in values have to be taken while the index still names the built-in style; once it
  // is -1 there is nothing left to copy from.
  Style->ApplyDefaultIndex();
  Style->SetDefaultIndex(-1);
  Style->SetName(NewName);
}

// Serves as a tree label only. The style's own category stays empty, so the label is not written
// into its file.
const char* const NoCategory = "その他";

}  // namespace

// StyleListClass creates the list, so the derived frame decides which styles it holds. No file is
// read here; the tree stays empty until LoadStyles runs.
TBaseStyleListFrame::TBaseStyleListFrame(TControl* AOwner, const std::string& Folder, TStyleListClass StyleListClass)
    : TBaseFrame(AOwner), FStyleList(StyleListClass()), FTabStyles(New<TStringList>()), FStyleFolder(Folder) {
  Title = MakeFrameTitle(this, "スタイル一覧", clGray);
  PopupMenu = New<TPopupMenu>();
  PopupMenu->OnPopup = [this](TObject* Sender) { PopupMenuPopup(Sender); };
  StyleCust = AddMenuEntry(PopupMenu, "設定(&C)", [this](TObject* Sender) { StyleCustClick(Sender); });
  MenuLine = AddMenuEntry(PopupMenu, "-", nullptr);
  MenuLine->SetVisible(false);
  StyleAdd = AddMenuEntry(PopupMenu, "追加(&A)", [this](TObject* Sender) { StyleAddClick(Sender); });
  StyleDel = AddMenuEntry(PopupMenu, "削除(&D)", [this](TObject* Sender) { StyleDelClick(Sender); });
  StyleRename = AddMenuEntry(PopupMenu, "名前の変更(&R)", [this](TObject* Sender) { StyleRenameClick(Sender); });
  TreeView = New<TTreeView>(this);
  TreeView->SetBounds(8, 24, GetWidth() - 16, GetHeight() - 32);
  TreeView->SetIndent(19);
  TreeView->SetAnchors(akLeft | akTop | akRight | akBottom);
  TreeView->PopupMenu = PopupMenu;
  TreeView->OnChanging = [this](TObject*, TTreeNode* Node, bool& Allow) { TreeViewChanging(Node, Allow); };
  TreeView->OnChange = [this](TObject*, TTreeNode* Node) { TreeViewChange(Node); };
  TreeView->OnCheckClick = [this](TObject*, TTreeNode* Node) { TreeViewCheckClick(Node); };
  TreeView->OnEdited = [this](TObject*, TTreeNode* Node, std::string& S) { TreeViewEdited(Node, S); };
}

TBaseStyleListFrame::~TBaseStyleListFrame() {
  // The handlers go first because clearing the tree can change the selection and would call into a
  // frame being destroyed. The tree is emptied before the list is freed because its nodes point at
  // the styles.
  TreeView->OnChanging = nullptr;
  TreeView->OnChange = nullptr;
  TreeView->Clear();
  FStyleList->Free();
  FTabStyles->Free();
  PopupMenu->Free();
}

void TBaseStyleListFrame::AfterShow() {
  if (TreeView->Showing()) TreeView->SetFocus();
}

// Takes over the names of the styles to be ticked and reads the style files again. Null changes
// nothing.
void TBaseStyleListFrame::SetTabStyles(TStrings* Names) {
  if (!Names) return;
  FTabStyles->Assign(*Names);
  TreeView->SetCheckBoxes(FShowCheckBoxes);
  LoadStyles();
}

// FSelecting keeps TreeViewChange quiet, so selecting from code does not call OnStyleSelect. That
// is also why FCurrentStyle has to be set by hand here.
void TBaseStyleListFrame::SelectStyle(const std::string& Name) {
  FSelecting = true;
  TTreeNode* found = nullptr;
  for (TTreeNode* node : TreeView->Nodes())
    if (TBaseStyle* style = StyleOf(node); style && style->GetName() == Name) found = node;
  TreeView->SetSelected(found);
  if (found) FCurrentStyle = StyleOf(found);
  FSelecting = false;
}

// Without matching files the styles already in the list are kept, and only the tree is built
// again.
void TBaseStyleListFrame::LoadStyles() {
  if (FStyleFolder.empty()) return;
  TreeView->SetCheckBoxes(FShowCheckBoxes);
  // The built-in styles get their files where these are missing; into a style folder that is
  // there only (the data folder may have moved away while the program runs): the list then stays
  // as it was.
  if (DirectoryExists(FStyleFolder)) FStyleList->SavePresetFiles(FStyleFolder, false);
  TStringList files;
  GetFileList(FStyleFolder, &files, "*" + FStyleList->GetFileExt(), false, false, false);
  if (files.GetCount() > 0) {
    // Tree and current style let go of the styles before the list destroys them, since both hold
    // plain pointers.
    TreeView->Clear();
    FCurrentStyle = nullptr;
    FStyleList->Clear();
    for (int32_t i = 0; i < files.GetCount(); ++i) {
      // The style joins the list before its file is read, so a failed load still leaves an entry.
      TBaseStyle* style = FStyleList->AddStyle("");
      try {
        style->LoadFromFile(FStyleFolder + files[i], "Style");
      } catch (const std::exception&) {
        // An unreadable file leaves the style with its defaults.
      }
    }
  }
  BuildTree();
}

// Makes one top node per category and puts the styles below it. All nodes are replaced, so node
// pointers held from before are invalid afterwards; callers keep an index, a name or a style
// instead.
void TBaseStyleListFrame::BuildTree() {
  TreeView->BeginUpdate();
  // The current style shows on the frame's first gradation colour, focused or not.
  TreeView->SetSelectionColor(GetGradationStartColor());
  TreeView->Clear();
  std::vector<TTreeNode*> categories;
  for (int32_t i = 0; i < FStyleList->Count(); ++i) {
    TBaseStyle* style = FStyleList->GetStyle(i);
    const std::string category = style->GetCategory().empty() ? NoCategory : style->GetCategory();
    TTreeNode* parent = nullptr;
    for (TTreeNode* c : categories)
      if (c->GetText() == category) parent = c;
    if (!parent) {
      parent = TreeView->AddChild(nullptr, category);
      parent->SetHasCheckBox(false);
      categories.push_back(parent);
    }
    TTreeNode* node = TreeView->AddChild(parent, style->GetName(), style);
    // The tick is worked out anew from FTabStyles by name, overwriting the mark the style had.
    style->TabMark = FTabStyles->IndexOf(style->GetName()) >= 0;
    node->SetChecked(style->TabMark);
  }
  // Sorting moves only the nodes, so a node's position says nothing about its style's index in the
  // list.
  if (FSortTree) TreeView->AlphaSort();
  if (FExpandAll) TreeView->FullExpand();
  TreeView->EndUpdate();
}

// Keeps category nodes from being selected, while a null node, meaning no selection, is let
// through.
void TBaseStyleListFrame::TreeViewChanging(TTreeNode* Node, bool& AllowChange) {
  if (Node && !StyleOf(Node)) AllowChange = false;
}

void TBaseStyleListFrame::TreeViewChange(TTreeNode* Node) {
  if (FSelecting) return;
  FCurrentStyle = StyleOf(Node);
  if (FCurrentStyle && OnStyleSelect) OnStyleSelect(FCurrentStyle);
}

// The mark is set before the node is selected, so a selection handler running in between already
// sees the new state.
void TBaseStyleListFrame::TreeViewCheckClick(TTreeNode* Node) {
  TBaseStyle* style = StyleOf(Node);
  if (!style) return;
  style->TabMark = Node->GetChecked();
  TreeView->SetSelected(Node);
  if (OnTabMarkChange) OnTabMarkChange(style);
}

// Adding stays possible without a current style, as StyleAddClick then starts from a preset.
void TBaseStyleListFrame::PopupMenuPopup(TObject*) {
  const bool current = FCurrentStyle != nullptr;
  StyleCust->SetEnabled(current);
  StyleDel->SetEnabled(current);
  StyleRename->SetEnabled(current);
}

void TBaseStyleListFrame::StyleCustClick(TObject*) {
  if (OnStyleCust) OnStyleCust(this);
}

// Joins the pieces without a separator, so the folder has to end with one.
std::string TBaseStyleListFrame::FileOf(const std::string& Name) { return FStyleFolder + Name + FStyleList->GetFileExt(); }

// The first try has no number and counting starts at 2: with the plain name and the one ending in
// 2 taken, the result ends in 3.
std::string TBaseStyleListFrame::NewStyleName() {
  const std::string base = "新規スタイル";
  auto taken = [this](const std::string& Name) {
    for (int32_t i = 0; i < FStyleList->Count(); ++i)
      if (FStyleList->GetStyle(i)->GetName() == Name) return true;
    return false;
  };
  if (!taken(base)) return base;
  for (int32_t n = 2;; ++n)
    if (!taken(base + IntToStr(n))) return base + IntToStr(n);
}

// Takes an index because the nodes are new after BuildTree. An index past the end, as after a
// deletion, leaves the scroll position alone.
void TBaseStyleListFrame::ShowTopAt(int32_t Top) {
  const auto nodes = TreeView->Nodes();
  if (Top + 1 >= 0 && Top + 1 < static_cast<int32_t>(nodes.size())) TreeView->SetTopItem(nodes[static_cast<size_t>(Top + 1)]);
}

void TBaseStyleListFrame::StyleAddClick(TObject*) {
  TreeView->BeginUpdate();
  TTreeNode* topNode = TreeView->GetTopItem();
  const int32_t top = topNode ? topNode->GetIndex() : 0;
  const std::string name = NewStyleName();
  TBaseStyle* current = FCurrentStyle;
  TBaseStyle* style = FStyleList->AddStyle("");
  if (current) {
    style->Assign(current);
  } else {
    style->SetDefaultIndex(NewStylePreset);
  }
  // The copy may still follow a built-in style, so it takes those values as its own before the
  // link is cut and the new name is set.
  style->ApplyDefaultIndex();
  style->SetDefaultIndex(-1);
  style->SetName(name);
  style->SetCategory(current ? current->GetCategory() : "");
  try {
    style->SaveToFolder(FStyleFolder);
  } catch (const std::exception& e) {
    // A failed write is only reported; the new style stays in the list.
    ShowErrorMessage(e.what(), true);
  }
  BuildTree();
  SelectStyle(name);
  ShowTopAt(top);
  TreeView->EndUpdate();
  // Opens the new name for editing; what the user types then goes through TreeViewEdited.
  if (TTreeNode* node = TreeView->GetSelected()) node->EditText();
}

void TBaseStyleListFrame::StyleDelClick(TObject*) {
  if (!FCurrentStyle) return;
  const std::string file = FileOf(FCurrentStyle->GetName());
  if (!ConfirmMessage("スタイル“" + FCurrentStyle->GetName() +
                          "”を削除してもよろしいですか？\r\n（スタイルのファイルは Backup フォルダに残します）",
                      true))
    return;
  // The file goes into the backup folder under a dated name of its own; a style whose file cannot
  // go there stays.
  if (FileExists(file)) {
    const std::string folder = FCurrentStyle->BackupFolder(file);
    ForceDirectories(folder);
    if (!RenameFile(file, DatedCopyName(folder, file, DeletedStyleWords))) {
      ShowErrorMessage("スタイルのファイル“" + file + "”を Backup フォルダに移せないため、削除しませんでした。", true);
      return;
    }
  }
  TreeView->BeginUpdate();
  TTreeNode* selected = TreeView->GetSelected();
  TTreeNode* next = nullptr;
  if (selected) {
    next = selected->GetNextSibling();
    if (!next) next = selected->GetPrevSibling();
    if (!next) next = selected->GetParent();
  }
  // The style pointer and the text are kept because BuildTree destroys the node itself. A
  // neighbouring style object outlives the deletion, so it can be found again by its pointer.
  TBaseStyle* nextStyle = StyleOf(next);
  const std::string nextText = next ? next->GetText() : "";
  TTreeNode* topNode = TreeView->GetTopItem();
  const int32_t top = topNode ? topNode->GetIndex() : 0;
  TBaseStyle* style = FCurrentStyle;
  // The mark is cleared and reported while the style still exists, so the handler can read its
  // name.
  style->TabMark = false;
  if (OnTabMarkChange) OnTabMarkChange(style);
  // Reset before the deletion so that no handler meets a pointer to the destroyed style.
  FCurrentStyle = nullptr;
  FStyleList->Delete(style->GetIndex());
  BuildTree();
  ShowTopAt(top);
  TreeView->EndUpdate();
  TTreeNode* target = nullptr;
  for (TTreeNode* node : TreeView->Nodes())
    if (nextStyle ? StyleOf(node) == nextStyle : !StyleOf(node) && node->GetText() == nextText) target = node;
  // FSelecting is not set here, so TreeViewChange makes the neighbour the current style and
  // reports it.
  if (target) TreeView->SetSelected(target);
}

void TBaseStyleListFrame::StyleRenameClick(TObject*) {
  if (TTreeNode* node = TreeView->GetSelected()) node->EditText();
}

// Shows the warning itself, so callers need only the result. The name also becomes a file name,
// hence the second test.
bool CheckNewStyleName(const std::string& NewName, bool Taken) {
  if (Taken) {
    ShowWarningMessage(NewName + " というスタイルはすでに存在します。", true);
    return false;
  }
  if (!IsPlainFileName(NewName)) {
    ShowWarningMessage("スタイル名 \"" + NewName + "\" が間違っています。", true);
    return false;
  }
  return true;
}

// The style being renamed is compared as well, so its present name counts as taken.
bool TBaseStyleListFrame::CanRenameTo(const std::string& NewName) {
  bool taken = false;
  for (int32_t i = 0; i < FStyleList->Count(); ++i) taken = taken || FStyleList->GetStyle(i)->GetName() == NewName;
  return CheckNewStyleName(NewName, taken);
}

bool TBaseStyleListFrame::RenameStyle(TBaseStyle* Style, const std::string& NewName) {
  const std::string oldName = Style->GetName();
  // The file under the new name comes first: when it cannot be written, the style and its
  // old file stay as they were.
  TOwned<TBaseStyle> renamed(Style->NewStyle());
  // Works on a copy, which is released on every way out, so a failed save leaves Style untouched.
  renamed->Assign(Style);
  GiveOwnName(renamed.get(), NewName);
  try {
    renamed->SaveToFolder(FStyleFolder);
  } catch (const std::exception& e) {
    ShowErrorMessage(e.what(), true);
    return false;
  }
  // The handler runs when the new file exists but before the old one is deleted and while Style
  // still bears its old name.
  if (OnStyleRename) OnStyleRename(Style, oldName, NewName);
  DeleteFile(FileOf(oldName));
  GiveOwnName(Style, NewName);
  return true;
}

// S goes back to the tree as the label: a refused or failed rename puts the old name there, and a
// category always keeps its text.
void TBaseStyleListFrame::TreeViewEdited(TTreeNode* Node, std::string& S) {
  TBaseStyle* style = StyleOf(Node);
  if (!style) {
    S = Node->GetText();
    return;
  }
  if (!CanRenameTo(S) || !RenameStyle(style, S)) S = style->GetName();
}

TScheduleStyleListFrame::TScheduleStyleListFrame(TControl* AOwner, const std::string& Folder)
    : TBaseStyleListFrame(AOwner, Folder, []() -> TBaseStyleList* { return New<TScheduleStyleList>(); }) {
  // These settings follow the base constructor and still take effect, because the tree is built
  // only later, by LoadStyles.
  SetGradationStartColor(0x9999DD);
  SetGradationEndColor(clWhite);
  FShowCheckBoxes = true;
  FSortTree = true;
}
