// Classes, windows, window state and messages outside dialogs.
#include "user_test_support.h"

namespace zktest {
namespace {

// Written to the last error before calls that should fail, so the code read afterwards must have
// been set by the call.
constexpr DWORD kSentinel = 0xDEADBEEF;

// Logs with the control ID as prefix, or "top " when the ID is 0, e.g. "7 WM_CREATE". Everything
// then goes to DefWindowProcW, whose default handling (closing on WM_CLOSE, passing WM_HELP up to
// the parent) the tests rely on.
LRESULT CALLBACK LoggingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().Add(message, wParam, lParam, GetDlgCtrlID(window) ? std::to_string(GetDlgCtrlID(window)) + " " : "top ");
  return DefWindowProcW(window, message, wParam, lParam);
}

// Registers ZkTestWindow with 16 extra bytes per window, which WindowLongsTextAndState reads and
// writes; the log is emptied after set-up.
class WindowTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = LoggingWindowProc;
    wc.cbWndExtra = 16;
    wc.hInstance = module_;
    wc.lpszClassName = u"ZkTestWindow";
    ASSERT_NE(RegisterClassExW(&wc), 0);
    Log().Take();
  }
  // The class is unregistered while module_ is still loaded; the base TearDown frees the module
  // afterwards.
  void TearDown() override {
    zk::ui::Reset();
    UnregisterClassW(u"ZkTestWindow", module_);
    UserTest::TearDown();
  }
  // A visible popup with no parent at screen (100, 50), 300 by 200; RelationsAndCoordinates builds
  // on these numbers.
  HWND Top() {
    return CreateWindowExW(0, u"ZkTestWindow", u"Top", WS_POPUP | WS_VISIBLE, 100, 50, 300, 200, nullptr, nullptr, module_,
                           nullptr);
  }
  HWND Child(HWND parent, int id, int x = 10, int y = 20) {
    // For a WS_CHILD window the hMenu argument carries the control ID.
    return CreateWindowExW(0, u"ZkTestWindow", u"", WS_CHILD | WS_VISIBLE, x, y, 50, 30, parent,
                           reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)), module_, nullptr);
  }
};

TEST_F(WindowTest, ClassRegistrationRulesAndErrors) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = LoggingWindowProc;
  wc.hInstance = module_;
  wc.lpszClassName = u"zktestwindow";  // names compare without case
  SetLastError(kSentinel);
  // Registering again under a name that differs only in case fails with
  // ERROR_CLASS_ALREADY_EXISTS.
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

  // A cbSize of 0 makes the structure invalid.
  wc.cbSize = 0;
  SetLastError(kSentinel);
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  WNDCLASSEXW info;
  // Filled with 0xCC so that fields GetClassInfoExW failed to write would show.
  std::memset(&info, 0xCC, sizeof info);
  EXPECT_NE(GetClassInfoExW(module_, u"ZKTESTWINDOW", &info), 0);
  EXPECT_EQ(info.lpfnWndProc, &LoggingWindowProc);
  EXPECT_EQ(info.cbWndExtra, 16);
  // A null instance finds the system's own classes.
  EXPECT_NE(GetClassInfoExW(nullptr, u"Button", &info), 0);  // the system's own
  SetLastError(kSentinel);
  EXPECT_EQ(GetClassInfoExW(module_, u"NoSuchClass", &info), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));

  const HWND top = Top();
  SetLastError(kSentinel);
  // A class cannot be unregistered while any of its windows exist; after DestroyWindow the class
  // stays registered until TearDown.
  EXPECT_FALSE(UnregisterClassW(u"ZkTestWindow", module_));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
  DestroyWindow(top);
  SetLastError(kSentinel);
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, module_, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(WindowTest, CreationAndDestructionSendTheirMessagesInOrder) {
  const HWND top = Top();
  const HWND child = Child(top, 7);
  const HWND grandChild = Child(child, 8);
  ASSERT_TRUE(grandChild);
  // Each window gets WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE; a child then notifies its parent
  // with WM_PARENTNOTIFY before its own WM_SHOWWINDOW 1, which comes from WS_VISIBLE.
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{
                              "top WM_NCCREATE", "top WM_CREATE", "top WM_SIZE", "top WM_MOVE", "top WM_SHOWWINDOW 1",
                              "7 WM_NCCREATE", "7 WM_CREATE", "7 WM_SIZE", "7 WM_MOVE", "top WM_PARENTNOTIFY",
                              "7 WM_SHOWWINDOW 1", "8 WM_NCCREATE", "8 WM_CREATE", "8 WM_SIZE", "8 WM_MOVE",
                              "7 WM_PARENTNOTIFY", "8 WM_SHOWWINDOW 1"}));
  EXPECT_TRUE(DestroyWindow(top));
  // WM_DESTROY goes down the tree before its children; WM_NCDESTROY comes back up.
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"top WM_DESTROY", "top WM_PARENTNOTIFY", "7 WM_DESTROY",
                                                    "7 WM_PARENTNOTIFY", "8 WM_DESTROY", "8 WM_NCDESTROY",
                                                    "7 WM_NCDESTROY", "top WM_NCDESTROY"}));
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(grandChild));
  SetLastError(kSentinel);
  // A second DestroyWindow on the same handle fails with ERROR_INVALID_WINDOW_HANDLE.
  EXPECT_FALSE(DestroyWindow(top));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTest, WindowLongsTextAndState) {
  const HWND top = Top();
  const HWND child = Child(top, 42);
  EXPECT_EQ(GetWindowLongPtrW(child, GWLP_ID), 42);
  EXPECT_EQ(GetDlgCtrlID(child), 42);
  // Byte offset 8 of the extra bytes starts zeroed, so the previous value returned is 0.
  // GetWindowLongW reads the 4 bytes at offset 8, the low half 0x55667788 of the stored value.
  EXPECT_EQ(SetWindowLongPtrW(child, 8, 0x1122334455667788), 0);
  EXPECT_EQ(GetWindowLongPtrW(child, 8), 0x1122334455667788);
  EXPECT_EQ(GetWindowLongW(child, 8), 0x55667788);
  SetLastError(kSentinel);
  EXPECT_EQ(GetWindowLongPtrW(child, 9), 0);  // 9 + 8 bytes go past the 16 extra bytes
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  // GWLP_USERDATA is a separate slot from the extra bytes.
  EXPECT_EQ(SetWindowLongPtrW(child, GWLP_USERDATA, 5), 0);
  EXPECT_EQ(GetWindowLongPtrW(child, GWLP_USERDATA), 5);

  WCHAR text[8];
  // The 0xCC fill shows that GetWindowTextW writes the NUL itself.
  std::memset(text, 0xCC, sizeof text);
  EXPECT_TRUE(SetWindowTextW(top, u"A title that is long"));
  // "A title that is long" is 20 characters; an 8-unit buffer takes 7 of them and the NUL.
  EXPECT_EQ(GetWindowTextLengthW(top), 20);
  EXPECT_EQ(GetWindowTextW(top, text, 8), 7);  // cut to the buffer, with its NUL
  EXPECT_EQ(std::u16string(text), u"A title");

  // The log is emptied so only what EnableWindow sends is checked. The first call disables and
  // sends WM_ENABLE; the second changes nothing and sends none; the third enables and sends the
  // second WM_ENABLE.
  Log().Take();
  EXPECT_FALSE(EnableWindow(child, FALSE));  // answers whether it was disabled before
  EXPECT_TRUE(EnableWindow(child, FALSE));
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_TRUE(EnableWindow(child, TRUE));
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"42 WM_ENABLE", "42 WM_ENABLE"}));

  // ShowWindow answers whether the window was visible before the call.
  EXPECT_TRUE(ShowWindow(child, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(child));
  EXPECT_FALSE(ShowWindow(child, SW_SHOW));
  ShowWindow(top, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(child));  // hidden with its parent

  // SetFocus returns the window that had the focus, and moving it sends WM_KILLFOCUS to the old
  // window before WM_SETFOCUS to the new one.
  SetFocus(child);
  EXPECT_EQ(GetFocus(), child);
  EXPECT_EQ(Log().Take().back(), "42 WM_SETFOCUS");
  const HWND other = Child(top, 43);
  Log().Take();
  EXPECT_EQ(SetFocus(other), child);
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"42 WM_KILLFOCUS", "43 WM_SETFOCUS"}));
}

TEST_F(WindowTest, RelationsAndCoordinates) {
  const HWND top = Top();
  const HWND a = Child(top, 1, 10, 20);
  const HWND b = Child(top, 2, 60, 20);
  const HWND inner = Child(a, 3, 5, 6);
  EXPECT_EQ(GetParent(a), top);
  EXPECT_EQ(GetParent(top), nullptr);
  EXPECT_EQ(GetAncestor(inner, GA_ROOT), top);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
  EXPECT_TRUE(IsChild(top, inner));
  EXPECT_FALSE(IsChild(b, inner));

  std::vector<HWND> seen;
  EnumChildWindows(top, [](HWND w, LPARAM p) { reinterpret_cast<std::vector<HWND>*>(p)->push_back(w); return TRUE; },
                   reinterpret_cast<LPARAM>(&seen));
  // Enumeration is depth first: a, then a's child inner, then b.
  EXPECT_EQ(seen, (std::vector<HWND>{a, inner, b}));

  RECT r;
  ASSERT_TRUE(GetWindowRect(inner, &r));
  // The popup has no border, so client and window origins coincide: inner is at 100 + 10 + 5 = 115
  // and 50 + 20 + 6 = 76 on screen.
  EXPECT_EQ(r.left, 100 + 10 + 5);
  EXPECT_EQ(r.top, 50 + 20 + 6);
  POINT p{1, 2};
  ASSERT_TRUE(ClientToScreen(inner, &p));
  EXPECT_EQ(p.x, 116);
  // Screen to b's client: b starts at 100 + 60 = 160, so 116 becomes -44.
  MapWindowPoints(nullptr, b, &p, 1);
  EXPECT_EQ(p.x, 116 - 160);
  // Points are in top's client coordinates: (65, 25) lies in b (60 to 110, 20 to 50); (5, 5) lies
  // in no child, so top itself is returned.
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{65, 25}), b);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{5, 5}), top);
  // With no border, b's client area is the new 10 by 10 size.
  EXPECT_TRUE(MoveWindow(b, 0, 0, 10, 10, TRUE));
  GetClientRect(b, &r);
  EXPECT_EQ(r.right, 10);
}

// Help and context-menu requests rise from a child to its parent through
// DefWindowProc, carrying the child's identity.
TEST_F(WindowTest, HelpAndContextMenuRiseToTheParent) {
  const HWND top = Top();
  const HWND child = Child(top, 5);
  // Clears the creation messages.
  Log().Take();
  EXPECT_TRUE(zk::ui::Help(child));
  EXPECT_TRUE(zk::ui::ContextMenu(child));
  EXPECT_EQ(Log().Take(), (std::vector<std::string>{"5 WM_HELP", "top WM_HELP", "5 WM_CONTEXTMENU", "top WM_CONTEXTMENU"}));
}

TEST_F(WindowTest, PostedMessagesWaitForTheLoop) {
  const HWND top = Top();
  Log().Take();
  // A posted message is queued, not sent, so nothing reaches the procedure until it is dispatched.
  EXPECT_TRUE(PostMessageW(top, WM_CLOSE, 0, 0));
  EXPECT_TRUE(Log().Take().empty());
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
  DispatchMessageW(&msg);
  EXPECT_FALSE(IsWindow(top));  // DefWindowProc destroys on WM_CLOSE
  // The queue is empty after the one message is taken.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  // GetMessageW returns FALSE for WM_QUIT, and wParam carries the exit code given to
  // PostQuitMessage.
  PostQuitMessage(3);
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 3u);
  SetLastError(kSentinel);
  // top no longer exists, so posting to it fails.
  EXPECT_FALSE(PostMessageW(top, WM_NULL, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(Rectangles, FollowThePlatformsRules) {
  struct Row {
    RECT a, b;
    BOOL intersects;
    RECT intersection;
    RECT uni;
  };
  // A failed intersection still writes {0, 0, 0, 0}; an empty rectangle neither intersects nor
  // widens the union.
  const Row rows[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, TRUE, {5, 5, 10, 10}, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}, {0, 0, 20, 10}},  // touching edges do not meet
      {{0, 0, 0, 10}, {0, 0, 5, 5}, FALSE, {0, 0, 0, 0}, {0, 0, 5, 5}},        // an empty one is ignored
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    RECT out;
    // The 0xCC fill shows that both calls write the output even when there is no intersection.
    std::memset(&out, 0xCC, sizeof out);
    EXPECT_EQ(IntersectRect(&out, &rows[i].a, &rows[i].b), rows[i].intersects) << "row " << i;
    EXPECT_TRUE(EqualRect(&out, &rows[i].intersection)) << "row " << i;
    std::memset(&out, 0xCC, sizeof out);
    UnionRect(&out, &rows[i].a, &rows[i].b);
    EXPECT_TRUE(EqualRect(&out, &rows[i].uni)) << "row " << i;
  }
  const RECT r{0, 0, 10, 10};
  EXPECT_TRUE(PtInRect(&r, POINT{0, 0}));
  EXPECT_FALSE(PtInRect(&r, POINT{10, 5}));  // right and bottom edges are outside
}

}  // namespace
}  // namespace zktest
