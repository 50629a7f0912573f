// List views in report mode.
#include "user_test_support.h"

namespace zktest {
namespace {

// Gives every test a report view with two 100-pixel columns and three items, Watermark, Overlay
// and Draft. It also empties the log, so a test sees only its own notifications.
class ListViewTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    view_ = Item(IDC_VIEW);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 100;
    column.pszText = const_cast<LPWSTR>(u"Name");
    // Inserting a column answers the index it took.
    ASSERT_EQ(ListView_InsertColumn(view_, 0, &column), 0);
    column.pszText = const_cast<LPWSTR>(u"Size");
    ASSERT_EQ(ListView_InsertColumn(view_, 1, &column), 1);
    for (const char16_t* name : {u"Watermark", u"Overlay", u"Draft"}) {
      LVITEMW item{};
      item.mask = LVIF_TEXT | LVIF_PARAM;
      item.iItem = 99;  // past the end: appended
      item.pszText = const_cast<LPWSTR>(name);
      // Item data is 10 plus the count before insertion: 10, 11 and 12.
      item.lParam = 10 + ListView_GetItemCount(view_);
      ListView_InsertItem(view_, &item);
    }
    Log().Take();
  }
  HWND view_ = nullptr;
};

// Selecting item 1 from code notifies like a user change. Setting the same state again sends
// nothing.
TEST_F(ListViewTest, CodeChangesNotifyTooAndClicksEndWithNmClick) {
  LVITEMW state{};
  state.state = LVIS_SELECTED;
  state.stateMask = LVIS_SELECTED;
  SendMessageW(view_, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"WM_NOTIFY LVN_ITEMCHANGING", "WM_NOTIFY LVN_ITEMCHANGED"}));
  SendMessageW(view_, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));  // no change, no word
  EXPECT_TRUE(Log().Take().empty());

  // The click brings NM_SETFOCUS, then two changing/changed pairs, and ends with NM_CLICK.
  EXPECT_TRUE(zk::ui::Select(view_, 2));
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"WM_NOTIFY NM_SETFOCUS", "WM_NOTIFY LVN_ITEMCHANGING",
                                                    "WM_NOTIFY LVN_ITEMCHANGED", "WM_NOTIFY LVN_ITEMCHANGING",
                                                    "WM_NOTIFY LVN_ITEMCHANGED", "WM_NOTIFY NM_CLICK"}));
  EXPECT_EQ(ListView_GetNextItem(view_, -1, LVNI_SELECTED), 2);
  EXPECT_EQ(SendMessageW(view_, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  // Selecting by text moves the focus to Watermark, item 0.
  EXPECT_TRUE(zk::ui::SelectText(view_, u"Watermark"));
  EXPECT_EQ(ListView_GetNextItem(view_, -1, LVNI_FOCUSED), 0);
}

TEST_F(ListViewTest, TextsDataAndDeletion) {
  LVITEMW sub{};
  sub.iSubItem = 1;
  sub.pszText = const_cast<LPWSTR>(u"12 KB");
  // Sets the second column's text of item 0.
  EXPECT_TRUE(SendMessageW(view_, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&sub)));
  WCHAR text[8];
  std::memset(text, 0xCC, sizeof text);
  LVITEMW get{};
  get.iSubItem = 1;
  get.pszText = text;
  get.cchTextMax = 4;  // too small: cut, with its NUL
  // With room for 4 characters, three are copied plus the NUL, and the count copied is returned.
  EXPECT_EQ(SendMessageW(view_, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&get)), 3);
  EXPECT_EQ(std::u16string(text), u"12 ");
  LVITEMW data{};
  data.mask = LVIF_PARAM;
  data.iItem = 2;
  EXPECT_TRUE(SendMessageW(view_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data)));
  // Draft, item 2, still has the data 12 given it in SetUp.
  EXPECT_EQ(data.lParam, 12);
  Log().Take();
  EXPECT_TRUE(SendMessageW(view_, LVM_DELETEITEM, 0, 0));
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"WM_NOTIFY LVN_DELETEITEM"}));
  EXPECT_TRUE(ListView_DeleteAllItems(view_));
  // Clearing sends LVN_DELETEALLITEMS first, then one LVN_DELETEITEM for each of the two items
  // left.
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"WM_NOTIFY LVN_DELETEALLITEMS", "WM_NOTIFY LVN_DELETEITEM",
                                                    "WM_NOTIFY LVN_DELETEITEM"}));
  EXPECT_EQ(ListView_GetItemCount(view_), 0);
}

}  // namespace
}  // namespace zktest
