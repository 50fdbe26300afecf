// Check box, check list box, radio group, tab control and page control over Qt's widgets.
#include "platform/controls/Choices.h"

#include "platform/controls/ControlWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QPointer>
#include <QProxyStyle>
#include <QListWidget>
#include <QRadioButton>
#include <QTabBar>
#include <algorithm>

#include "platform/system/Cp932.h"

// TStringList does the parsing of quotes and commas; the entries are then copied out in order.
std::vector<std::string> CommaTextItems(const std::string& CommaText) {
  TStringList list;
  list.SetCommaText(CommaText);
  std::vector<std::string> items;
  for (int32_t i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  return items;
}

TCheckBox::TCheckBox(TWinControl* Parent) : TWinControl(Parent, new QCheckBox()) {
  FCheck = static_cast<QCheckBox*>(Handle());
  // No quiet flag guards this signal, so SetChecked from the program also clicks. Qt emits it only
  // on a real change: setting the value the box already has does nothing.
  QObject::connect(FCheck, &QCheckBox::toggled, [this] { Click(); });
  SetParent(Parent);
}

bool TCheckBox::GetChecked() const { return FCheck->isChecked(); }

void TCheckBox::SetChecked(bool Value) { FCheck->setChecked(Value); }

void TCheckBox::CaptionChanged() {
  QString text = Cp932ToQString(GetCaption());
  FCheck->setText(text);
}

TCheckListBox::TCheckListBox(TWinControl* Parent) : TWinControl(Parent, new TFocusFramed<QListWidget>()) {
  FList = static_cast<QListWidget*>(Handle());
  Color = clWindow;
  QObject::connect(FList, &QListWidget::currentRowChanged, [this] {
    if (!FSetting) Click();
  });
  // Qt reports any change of an entry here, its text as well as its tick, so code that alters
  // entries has to run under Quietly or OnClickCheck would fire.
  QObject::connect(FList, &QListWidget::itemChanged, [this](QListWidgetItem*) {
    if (!FSetting && OnClickCheck) OnClickCheck(this);
  });
  SetParent(Parent);
}

void TCheckListBox::SetItems(const std::vector<std::string>& Items) {
  Quietly(FSetting, [&] {
    FList->clear();
    for (const std::string& item : Items) {
      auto* entry = new QListWidgetItem(Cp932ToQString(item), FList);
      entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
      // An entry shows a box only once it has a check state, so even the unchecked state must be
      // set explicitly.
      entry->setCheckState(Qt::Unchecked);
    }
    FList->setCurrentRow(-1);
  });
}

int32_t TCheckListBox::Count() const { return FList->count(); }

std::string TCheckListBox::Item(int32_t Index) const {
  // Qt returns null for an index outside the list, which the readers and setters here turn into an
  // empty text, false or no action.
  const QListWidgetItem* entry = FList->item(Index);
  return entry ? QStringToCp932(entry->text()) : std::string();
}

bool TCheckListBox::GetChecked(int32_t Index) const {
  const QListWidgetItem* entry = FList->item(Index);
  return entry && entry->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int32_t Index, bool Value) {
  QListWidgetItem* entry = FList->item(Index);
  if (!entry) return;
  Quietly(FSetting, [&] { entry->setCheckState(Value ? Qt::Checked : Qt::Unchecked); });
}

int32_t TCheckListBox::GetItemIndex() const { return FList->currentRow(); }

void TCheckListBox::SetItemIndex(int32_t Value) {
  // An index outside the list clears the selection instead of being ignored.
  if (Value < -1 || Value >= FList->count()) Value = -1;
  Quietly(FSetting, [&] { FList->setCurrentRow(Value); });
}

void TCheckListBox::ClickItem(int32_t Index) {
  SetItemIndex(Index);
  // SetItemIndex is quiet, so Click runs exactly once, also when the entry was already selected.
  Click();
}

void TCheckListBox::ClickCheck(int32_t Index) {
  if (!FList->item(Index)) return;
  SetChecked(Index, !GetChecked(Index));
  if (OnClickCheck) OnClickCheck(this);
}

TRadioGroup::TRadioGroup(TWinControl* Parent) : TWinControl(Parent, new QGroupBox()) {
  FBox = static_cast<QGroupBox*>(Handle());
  FButtons = new QButtonGroup(FBox);
  // The layout installs itself on the box; Arrange fetches it from there and relies on its being a
  // grid.
  new QGridLayout(FBox);
  // This signal comes from clicks and not from setChecked, and it also comes when the user clicks
  // the button that is already chosen.
  QObject::connect(FButtons, &QButtonGroup::idClicked, [this] {
    if (!FSetting) Click();
  });
  SetParent(Parent);
}

void TRadioGroup::SetItems(const std::vector<std::string>& Items) {
  // The choice is read before the buttons go and is limited to the new list: with button 3 chosen
  // and two new entries it becomes 1, and with no entries -1.
  const int32_t index = std::min(GetItemIndex(), static_cast<int32_t>(Items.size()) - 1);
  Quietly(FSetting, [&] {
    // buttons() returns a copy of the list, so the loop may remove and delete buttons as it goes.
    for (QAbstractButton* b : FButtons->buttons()) {
      FButtons->removeButton(b);
      delete b;
    }
    int id = 0;
    // The ids count from 0 in list order, which lets the rest of the class use an id as the
    // entry's index; checkedId() gives -1 when none is chosen.
    for (const std::string& item : Items) FButtons->addButton(new QRadioButton(Cp932ToQString(item), FBox), id++);
  });
  Arrange();
  SetItemIndex(index);
}

std::string TRadioGroup::Item(int32_t Index) const {
  const QAbstractButton* b = FButtons->button(Index);
  return b ? QStringToCp932(b->text()) : std::string();
}

void TRadioGroup::SetColumns(int32_t Value) {
  Value = std::max(1, Value);
  if (Value == FColumns) return;
  FColumns = Value;
  Arrange();
}

void TRadioGroup::Arrange() {
  auto* grid = static_cast<QGridLayout*>(FBox->layout());
  const int32_t count = Count();
  // Rounds up, so that the last column takes the shortfall. Five entries in two columns give 3
  // rows: entry 2 lands in row 2 of column 0, entry 3 in row 0 of column 1.
  const int32_t rows = std::max(1, (count + FColumns - 1) / FColumns);
  for (int32_t i = 0; i < count; ++i) {
    QAbstractButton* b = FButtons->button(i);
    // The grid may still hold the button from an earlier arrangement, so it leaves its old cell
    // before it gets a new one.
    grid->removeWidget(b);
    grid->addWidget(b, i % rows, i / rows);
  }
}

TPoint TRadioGroup::GetPreferredSize() const {
  // The size hint comes from the layout of the buttons, while the minimum hint also counts the
  // title; the larger of each dimension fits both.
  const QSize size = FBox->sizeHint().expandedTo(FBox->minimumSizeHint());
  return {std::max(0, size.width()), std::max(0, size.height())};
}

int32_t TRadioGroup::Count() const { return static_cast<int32_t>(FButtons->buttons().size()); }

int32_t TRadioGroup::GetItemIndex() const { return FButtons->checkedId(); }

void TRadioGroup::SetItemIndex(int32_t Value) {
  Quietly(FSetting, [&] {
    // An index without a button, such as -1, falls to the second branch and clears the choice.
    if (QAbstractButton* b = FButtons->button(Value)) {
      b->setChecked(true);
    } else if (QAbstractButton* c = FButtons->checkedButton()) {
      // An exclusive group refuses to uncheck its chosen button, so the rule is lifted for this
      // one call.
      FButtons->setExclusive(false);
      c->setChecked(false);
      FButtons->setExclusive(true);
    }
  });
}

void TRadioGroup::Choose(int32_t Index) {
  SetItemIndex(Index);
  Click();
}

void TRadioGroup::CaptionChanged() { FBox->setTitle(Cp932ToQString(GetCaption())); }

// A tab strip whose tabs may all have one width.
class TTabBarWidget : public QTabBar {
public:
  // 0 leaves the measuring to Qt; a positive value replaces the width in both size hints below,
  // while the height stays Qt's.
  int32_t TabWidth = 0;

protected:
  QSize tabSizeHint(int Index) const override {
    QSize size = QTabBar::tabSizeHint(Index);
    if (TabWidth > 0) size.setWidth(TabWidth);
    return size;
  }
  // The minimum is fixed as well, so that a bar short of room is not offered a narrower tab.
  QSize minimumTabSizeHint(int Index) const override {
    QSize size = QTabBar::minimumTabSizeHint(Index);
    if (TabWidth > 0) size.setWidth(TabWidth);
    return size;
  }
};

namespace {

// The desktop style of tabs of one given width: the caption keeps the room of a narrow tab, where
// the application style's wide padding would leave the middle of two characters.
class TFixedTabStyle : public QProxyStyle {
public:
  int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override {
    // This metric is the horizontal space added around a tab's caption; other metrics pass through
    // to the base style.
    if (Metric == PM_TabBarTabHSpace) return 6;
    return QProxyStyle::pixelMetric(Metric, Option, Widget);
  }
};

// One style object serves all bars of fixed width. A widget does not own the style set on it, so
// the application object does, and the QPointer turns null when that deletes it.
QStyle* FixedTabStyle() {
  static QPointer<TFixedTabStyle> style;
  if (!style) {
    style = new TFixedTabStyle();
    style->setParent(QCoreApplication::instance());
  }
  return style;
}

void SetBarTabWidth(TTabBarWidget* Bar, int32_t Value) {
  Value = std::max(0, Value);
  if (Bar->TabWidth == Value) return;
  Bar->TabWidth = Value;
  // Tabs of one width are not stretched over the strip.
  Bar->setExpanding(Value == 0);
  // A null style returns the bar to the application's style when the width goes back to 0.
  Bar->setStyle(Value > 0 ? FixedTabStyle() : nullptr);
  // A font change makes the bar measure its tabs again.
  QEvent change(QEvent::FontChange);
  QCoreApplication::sendEvent(Bar, &change);
}

// QRect::right() is one less than left plus width, so the exclusive edges are computed here: a tab
// at 0 with width 80 ends at 80, not 79.
TRect BarTabRect(const QTabBar* Bar, int32_t Index) {
  const QRect r = Bar->tabRect(Index);
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace

TTabControl::TTabControl(TWinControl* Parent) : TWinControl(Parent, new TTabBarWidget()) {
  FBar = static_cast<TTabBarWidget*>(Handle());
  FBar->setDrawBase(true);
  QObject::connect(FBar, &QTabBar::currentChanged, [this] {
    if (!FSetting && OnChange) OnChange(this);
  });
  SetParent(Parent);
}

int32_t TTabControl::TabCount() const { return FBar->count(); }

std::string TTabControl::Tab(int32_t Index) const { return QStringToCp932(FBar->tabText(Index)); }

void TTabControl::SetTabsText(const std::string& CommaText) {
  // Read first, because removing and adding tabs moves Qt's current index.
  const int32_t index = GetTabIndex();
  Quietly(FSetting, [&] {
    while (FBar->count() > 0) FBar->removeTab(FBar->count() - 1);
    for (const std::string& tab : CommaTextItems(CommaText)) FBar->addTab(Cp932ToQString(tab));
    // Keeps the old index within the new tabs: index 4 with three tabs becomes 2, -1 becomes 0,
    // and an empty strip gives -1.
    FBar->setCurrentIndex(std::min(std::max(index, 0), FBar->count() - 1));
  });
  FBar->update();
}

int32_t TTabControl::GetTabIndex() const { return FBar->currentIndex(); }

void TTabControl::SetTabIndex(int32_t Value) {
  // An index outside the strip leaves the selection as it is, unlike TCheckListBox, where it
  // clears the selection.
  if (Value < 0 || Value >= FBar->count()) return;
  Quietly(FSetting, [&] { FBar->setCurrentIndex(Value); });
}

// OnChange fires whether or not the selection moved, since SetTabIndex itself is quiet.
void TTabControl::SelectTab(int32_t Index) {
  SetTabIndex(Index);
  if (OnChange) OnChange(this);
}

int32_t TTabControl::GetTabWidth() const { return FBar->TabWidth; }

void TTabControl::SetTabWidth(int32_t Value) { SetBarTabWidth(FBar, Value); }

TRect TTabControl::TabRect(int32_t Index) const { return BarTabRect(FBar, Index); }

// PageControl must not be null. The page gets its parent before AddPage gives it bounds and shows
// or hides it.
TTabSheet::TTabSheet(TPageControl* PageControl) : TWinControl(PageControl), FPageControl(PageControl) {
  SetParent(PageControl);
  PageControl->AddPage(this);
}

TTabSheet::~TTabSheet() {
  // The link is null when the page control was destroyed first; then there is no list left to
  // leave.
  if (FPageControl) FPageControl->RemovePage(this);
}

// The place in FPages is also the number of the page's tab; -1 means that the page is in no list.
int32_t TTabSheet::PageIndex() const {
  if (!FPageControl) return -1;
  const auto& pages = FPageControl->FPages;
  const auto it = std::find(pages.begin(), pages.end(), this);
  return it == pages.end() ? -1 : static_cast<int32_t>(it - pages.begin());
}

void TTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  if (FPageControl) FPageControl->PageChanged(this);
}

void TTabSheet::CaptionChanged() {
  if (FPageControl) FPageControl->PageChanged(this);
}

TPageControl::TPageControl(TWinControl* Parent) : TWinControl(Parent) {
  FBar = new TTabBarWidget();
  // The control's own widget holds both the strip and the pages, so the bar is a child of it
  // rather than being the Handle as in TTabControl.
  FBar->setParent(Handle());
  FBar->setDrawBase(true);
  FBar->show();
  QObject::connect(FBar, &QTabBar::currentChanged, [this](int Index) {
    // Changes the class makes to the bar itself end here; only the user's choice of a tab goes on
    // to switch the page and fire OnChange.
    if (FSetting) return;
    SetActivePageIndex(Index);
    if (OnChange) OnChange(this);
  });
  SetParent(Parent);
}

TPageControl::~TPageControl() {
  // Pages destroyed after this point would otherwise call RemovePage on a control whose list is
  // gone.
  for (TTabSheet* page : FPages) page->FPageControl = nullptr;
}

TTabSheet* TPageControl::GetActivePage() const { return FActive < 0 ? nullptr : Page(FActive); }

void TPageControl::SetActivePage(TTabSheet* Page) {
  const auto it = std::find(FPages.begin(), FPages.end(), Page);
  if (it != FPages.end()) SetActivePageIndex(static_cast<int32_t>(it - FPages.begin()));
}

void TPageControl::SetActivePageIndex(int32_t Value) {
  if (Value < 0 || Value >= PageCount()) return;
  FActive = Value;
  // The bar follows quietly, so its signal does not lead back into this method.
  Quietly(FSetting, [&] { FBar->setCurrentIndex(Value); });
  for (int32_t i = 0; i < PageCount(); ++i) Page(i)->SetVisible(i == FActive);
}

void TPageControl::ChoosePage(TTabSheet* Page) {
  // Choosing the active page again or a page with a hidden tab does nothing, while SetActivePage
  // accepts a page whose tab is hidden.
  if (!Page || Page == GetActivePage() || !Page->GetTabVisible()) return;
  SetActivePage(Page);
  if (OnChange) OnChange(this);
}

int32_t TPageControl::TabHeight() const { return FBar->sizeHint().height(); }

int32_t TPageControl::GetTabWidth() const { return FBar->TabWidth; }

void TPageControl::SetTabWidth(int32_t Value) { SetBarTabWidth(FBar, Value); }

TRect TPageControl::TabRect(int32_t Index) const { return BarTabRect(FBar, Index); }

void TPageControl::Resize() {
  TWinControl::Resize();
  LayoutPages();
}

void TPageControl::AddPage(TTabSheet* Page) {
  FPages.push_back(Page);
  // The tab is added at the end just as the page was, which keeps tab numbers and FPages in step.
  // Qt selects the first tab by itself, hence the quiet flag.
  Quietly(FSetting, [&] { FBar->addTab(Cp932ToQString(Page->GetCaption())); });
  LayoutPages();
  // The first page becomes active at once; later ones start hidden so that only one shows.
  if (FActive < 0) SetActivePageIndex(0);
  else Page->SetVisible(false);
}

void TPageControl::RemovePage(TTabSheet* Page) {
  // Taken before the erase, because the same number is needed afterwards to remove the tab.
  const int32_t index = Page->PageIndex();
  if (index < 0) return;
  FPages.erase(FPages.begin() + index);
  Quietly(FSetting, [&] { FBar->removeTab(index); });
  if (FActive >= PageCount()) FActive = PageCount() - 1;
}

void TPageControl::PageChanged(TTabSheet* Page) {
  const int32_t index = Page->PageIndex();
  if (index < 0) return;
  Quietly(FSetting, [&] {
    FBar->setTabText(index, Cp932ToQString(Page->GetCaption()));
    FBar->setTabVisible(index, Page->GetTabVisible());
    // Qt moves to another tab when the current one is hidden. Putting FActive back keeps the
    // active page showing even without its tab.
    FBar->setCurrentIndex(FActive);
  });
}

void TPageControl::LayoutPages() {
  const int32_t tab = TabHeight();
  FBar->setGeometry(0, 0, GetWidth(), tab);
  // The pages share the room below the strip; a control 20 high under a strip of 24 gives them
  // height 0 instead of -4.
  for (TTabSheet* page : FPages) page->SetBounds(0, tab, GetWidth(), std::max(0, GetHeight() - tab));
}
