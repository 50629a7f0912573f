// Looking at a dialog: its control tree (ids, kinds, texts, states) and its picture.
#include <cstdlib>
#include <filesystem>

#include "user_test_support.h"

namespace zktest {
namespace {

class PictureTest : public ControlTest {
 protected:
  void Fill() {
    SetDlgItemTextW(dialog_, IDC_NAME, u"Report 2026");
    SetDlgItemTextW(dialog_, IDC_PASSWORD, u"1234");
    for (const char16_t* paper : {u"A4", u"Letter"})
      SendDlgItemMessageW(dialog_, IDC_PAPER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paper));
    SendDlgItemMessageW(dialog_, IDC_PAPER, CB_SETCURSEL, 1, 0);
    CheckDlgButton(dialog_, IDC_COLLATE, BST_CHECKED);
    CheckRadioButton(dialog_, IDC_PORTRAIT, IDC_LANDSCAPE, IDC_LANDSCAPE);
    for (const char16_t* item : {u"Tray 1", u"Tray 2"})
      SendDlgItemMessageW(dialog_, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendDlgItemMessageW(dialog_, IDC_SPIN, UDM_SETRANGE32, 1, 99);
    SendDlgItemMessageW(dialog_, IDC_SPIN, UDM_SETPOS32, 0, 3);
    SendDlgItemMessageW(dialog_, IDC_DARKNESS, TBM_SETPOS, TRUE, 40);
    EnableWindow(Item(IDC_MORE), FALSE);
    LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, 120, const_cast<LPWSTR>(u"Watermark"), 0, 0, 0, 0, 0, 0, 0};
    ListView_InsertColumn(Item(IDC_VIEW), 0, &column);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<LPWSTR>(u"Confidential");
    ListView_InsertItem(Item(IDC_VIEW), &item);
  }
};

TEST_F(PictureTest, TheTreeShowsEveryControlAsAPersonSeesIt) {
  Fill();
  const auto tree = zk::ui::ControlTree(dialog_);
  struct Row {
    int id;
    const char* kind;
    std::u16string text;
    int state;
    bool enabled;
  };
  const Row rows[] = {
      {0, "dialog", u"All controls", -1, true},
      {IDC_LABEL, "static", u"&Name:", -1, true},
      {IDC_NAME, "edit", u"Report 2026", 0, true},
      {IDC_PASSWORD, "password", std::u16string(4, 0x25CF), 0, true},
      {IDC_PAPER, "combobox", u"", 1, true},
      {IDC_TRAY, "combobox ownerdraw", u"", -1, true},
      {IDC_COLLATE, "checkbox", u"C&ollate", 1, true},
      {IDC_GROUP, "group", u"Orientation", 0, true},
      {IDC_PORTRAIT, "radio", u"&Portrait", 0, true},
      {IDC_LANDSCAPE, "radio", u"&Landscape", 1, true},
      {IDC_LIST, "listbox", u"", -1, true},
      {IDC_COPIES, "edit", u"3", 0, true},
      {IDC_SPIN, "updown", u"", 3, true},
      {IDC_DARKNESS, "trackbar", u"", 40, true},
      {IDC_SCROLL, "scrollbar", u"", 0, true},
      {IDC_VIEW, "listview", u"", -1, true},
      {IDC_MORE, "button", u"&More...", 0, false},
      {IDOK, "button", u"OK", 0, true},
      {IDCANCEL, "button", u"Cancel", 0, true},
  };
  ASSERT_EQ(tree.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(tree[i].id, rows[i].id) << "row " << i;
    EXPECT_EQ(tree[i].kind, rows[i].kind) << "row " << i;
    EXPECT_EQ(tree[i].text, rows[i].text) << "row " << i;
    EXPECT_EQ(tree[i].state, rows[i].state) << "row " << i;
    EXPECT_EQ(tree[i].enabled, rows[i].enabled) << "row " << i;
    EXPECT_TRUE(tree[i].visible) << "row " << i;
    EXPECT_EQ(tree[i].depth, i == 0 ? 0 : 1) << "row " << i;
  }
  EXPECT_EQ(tree[4].items, (std::vector<std::u16string>{u"A4", u"Letter"}));
  EXPECT_EQ(tree[15].items, (std::vector<std::u16string>{u"Confidential"}));
}

TEST_F(PictureTest, APictureIsWrittenWholeAsPng) {
  Fill();
  const std::string path = root_.path() + "/all.png";
  ASSERT_TRUE(zk::ui::SavePng(dialog_, path));
  const std::string png = root_.ReadHostFile("all.png");
  ASSERT_GT(png.size(), 1000u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
  if (const char* keep = std::getenv("ZK_KEEP_PICTURES")) std::filesystem::copy_file(path, std::string(keep) + "/all.png",
                                                                                      std::filesystem::copy_options::overwrite_existing);
  // A folder that does not exist: nothing is written, and the answer says so.
  EXPECT_FALSE(zk::ui::SavePng(dialog_, root_.path() + "/missing/all.png"));
  EXPECT_FALSE(zk::ui::SavePng(nullptr, path));
}

}  // namespace
}  // namespace zktest
