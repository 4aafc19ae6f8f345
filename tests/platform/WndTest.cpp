// The window object: map, temporary wrappers, subclassing, creation,
// destruction and reflection.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/AfxDc.h"
#include "platform/AfxWnd.h"
#include "LayerTestHelpers.h"

namespace {

// Records the messages it sees and whether it was attached by then.
class RecordingWnd : public CWnd {
public:
    struct Seen {
        UINT message;
        bool attached;  // m_hWnd set and this object in the map
    };
    std::vector<Seen> seen;
    int preSubclassCalls = 0;
    bool attachedInPreSubclass = false;

    // Looks through everything recorded since the object was made or the list was last cleared.
    bool Saw(UINT message) const {
        for (const Seen& s : seen) {
            if (s.message == message) return true;
        }
        return false;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Recorded before the base class acts, so the flag shows the state on arrival; during
        // WM_NCDESTROY the object loses its window. Messages sent from within the handling of
        // another are listed after it.
        seen.push_back({message, m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void PreSubclassWindow() override {
        ++preSubclassCalls;
        // Checks the handle and the map together: a handle alone would not show that a lookup
        // finds this object.
        attachedInPreSubclass = m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this;
    }
};

// Deletes itself with its window.
class SelfDeletingWnd : public CWnd {
public:
    // The flag belongs to the test and must outlive the object, whose destructor writes to it.
    explicit SelfDeletingWnd(bool* deleted) : deleted_(deleted) {}
    ~SelfDeletingWnd() override { *deleted_ = true; }
    // Objects of this class must come from new, and no pointer to one may be used once its window
    // has been destroyed.
    void PostNcDestroy() override { delete this; }

private:
    bool* deleted_;
};

HWND MakePlainTopLevel() {
    // Made with the plain API, so no window object is attached. The window stays hidden, and
    // whoever calls this has to destroy it.
    return CreateWindowExA(0, PlainClass(), "plain", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

TEST(WndCreate, ObjectIsAttachedBeforeTheFirstMessage) {
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, PlainClass(), "t", WS_OVERLAPPEDWINDOW, 0, 0, 100, 50, nullptr, nullptr));
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(wnd.seen.empty());
    EXPECT_TRUE(wnd.Saw(WM_NCCREATE));
    EXPECT_TRUE(wnd.Saw(WM_CREATE));
    // An overlapped window gets WM_GETMINMAXINFO even before WM_NCCREATE, so attaching at
    // WM_NCCREATE would be too late for this check.
    for (const auto& s : wnd.seen) EXPECT_TRUE(s.attached) << "message " << s.message;
    EXPECT_EQ(wnd.preSubclassCalls, 1);
    EXPECT_TRUE(wnd.attachedInPreSubclass);
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
}

TEST(WndCreate, SystemClassesToo) {
    // A control class whose procedure lives in the system: the object still
    // sees WM_CREATE, and the control still works through Default.
    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, PlainClass(), "p", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    RecordingWnd edit;
    ASSERT_TRUE(edit.Create("EDIT", "abc", WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 7));
    EXPECT_TRUE(edit.Saw(WM_CREATE));
    EXPECT_EQ(edit.GetDlgCtrlID(), 7);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "abc");
    // Both windows have permanent objects, so the lookups give those very objects and not
    // temporary wrappers; that makes comparing addresses valid.
    EXPECT_EQ(CWnd::FromHandle(edit.m_hWnd)->GetParent(), &parent);
}

TEST(WndCreate, FailureLeavesTheObjectUnattached) {
    // The tests compare with a count taken at the start, since the map may already hold windows
    // from elsewhere in the program.
    size_t before = AfxPermanentWindowCount();
    RecordingWnd wnd;
    // With an unregistered class no window ever comes into being, so no message arrives that could
    // undo a half-made attachment. The creating code has to do that itself.
    EXPECT_FALSE(wnd.CreateEx(0, "NoSuchClassHere", "t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(AfxPermanentWindowCount(), before);
}

TEST(WndDestroy, DeathRemovesObjectsFromTheMap) {
    size_t before = AfxPermanentWindowCount();
    bool deleted = false;
    auto* parent = new SelfDeletingWnd(&deleted);
    ASSERT_TRUE(parent->CreateEx(0, PlainClass(), "p", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    // The handle is copied now because the parent object is gone after the destruction below, and
    // reading its m_hWnd would touch freed memory.
    HWND parentWnd = parent->m_hWnd;
    RecordingWnd child;
    ASSERT_TRUE(child.Create("BUTTON", "b", WS_VISIBLE, CRect(0, 0, 50, 20), parent, 1));
    HWND childWnd = child.m_hWnd;
    EXPECT_EQ(AfxPermanentWindowCount(), before + 2);

    // Destroying the parent destroys the child: both leave the map.
    ::DestroyWindow(parentWnd);
    EXPECT_TRUE(deleted);
    // The child object is a local and outlives its window. Its handle must be null by now, or its
    // destructor would work on a dead window.
    EXPECT_EQ(child.m_hWnd, nullptr);
    EXPECT_TRUE(child.Saw(WM_NCDESTROY));
    EXPECT_EQ(CWnd::FromHandlePermanent(parentWnd), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(childWnd), nullptr);
    EXPECT_EQ(AfxPermanentWindowCount(), before);
}

TEST(WndDestroy, ObjectDestructorDestroysItsWindow) {
    HWND wnd = nullptr;
    {
        RecordingWnd object;
        ASSERT_TRUE(object.CreateEx(0, PlainClass(), "t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        wnd = object.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(wnd));
}

TEST(WndSubclass, MessagesReachTheObjectAndTheOldProcedure) {
    HWND top = MakePlainTopLevel();
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, top,
                                reinterpret_cast<HMENU>(12), GetModuleHandleA(nullptr), nullptr);
    // Kept to show later that unsubclassing puts back exactly this procedure.
    auto original = GetWindowLongPtrA(edit, GWLP_WNDPROC);

    CWnd parent;
    // Attach only enters the window in the map; the parent object is needed here just to look up
    // control 12.
    ASSERT_TRUE(parent.Attach(top));
    RecordingWnd object;
    ASSERT_TRUE(object.SubclassDlgItem(12, &parent));
    EXPECT_EQ(object.preSubclassCalls, 1);
    EXPECT_TRUE(object.attachedInPreSubclass);
    SetWindowTextA(edit, "typed");
    EXPECT_TRUE(object.Saw(WM_SETTEXT));
    char text[32] = {};
    GetWindowTextA(edit, text, sizeof(text));
    EXPECT_STREQ(text, "typed");  // the edit's own procedure did the work

    // A second object cannot take a window that has one.
    RecordingWnd other;
    // One window has at most one permanent object, so both ways of taking it must fail and leave
    // the first object in place.
    EXPECT_FALSE(other.SubclassWindow(edit));
    EXPECT_FALSE(other.Attach(edit));

    EXPECT_EQ(object.UnsubclassWindow(), edit);
    EXPECT_EQ(GetWindowLongPtrA(edit, GWLP_WNDPROC), original);
    EXPECT_EQ(CWnd::FromHandlePermanent(edit), nullptr);
    // Emptied so that anything found afterwards can only have come after the unsubclassing.
    object.seen.clear();
    SetWindowTextA(edit, "again");
    EXPECT_TRUE(object.seen.empty());

    // Detached first, since the object's destructor would otherwise destroy a window it still
    // holds; the test then destroys it, and the edit goes with it.
    EXPECT_EQ(parent.Detach(), top);
    DestroyWindow(top);
}

// A procedure put in front of ours by someone else, after we subclassed.
WNDPROC g_outerNext = nullptr;
int g_outerCalls = 0;
// Counts, then passes each message to the procedure it replaced, as a well-behaved subclass does.
LRESULT CALLBACK OuterProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ++g_outerCalls;
    return CallWindowProcA(g_outerNext, wnd, message, wParam, lParam);
}

TEST(WndSubclass, LettingGoUnderAnotherSubclassKeepsTheChain) {
    HWND top = MakePlainTopLevel();
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 100, 20, top, nullptr, GetModuleHandleA(nullptr),
                                nullptr);
    {
        RecordingWnd object;
        ASSERT_TRUE(object.SubclassWindow(edit));
        // The call returns the procedure that was in front, which is ours, so the chain is now
        // OuterProc, ours, then the edit's. Putting the edit's procedure back from here would cut
        // OuterProc out.
        g_outerNext = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OuterProc)));
        // Our procedure cannot leave the chain now; it must pass messages on.
        object.UnsubclassWindow();
        // The object is free of the window although its procedure is still in the chain.
        EXPECT_EQ(object.m_hWnd, nullptr);
    }
    // Set to zero after the object has died, so the calls counted below run through the chain with
    // no object behind it.
    g_outerCalls = 0;
    SetWindowTextA(edit, "still works");
    char text[32] = {};
    GetWindowTextA(edit, text, sizeof(text));
    EXPECT_STREQ(text, "still works");
    EXPECT_GT(g_outerCalls, 0);
    DestroyWindow(top);
}

TEST(WndMap, TemporaryWrappersNeitherOwnNorStay) {
    HWND top = MakePlainTopLevel();
    size_t before = AfxPermanentWindowCount();
    CWnd* wrapper = CWnd::FromHandle(top);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->m_hWnd, top);
    EXPECT_EQ(CWnd::FromHandle(top), wrapper);  // one wrapper per handle
    EXPECT_EQ(CWnd::FromHandlePermanent(top), nullptr);
    // Wrappers are not counted as permanent windows, so only objects attached on purpose change
    // this number.
    EXPECT_EQ(AfxPermanentWindowCount(), before);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);

    // A permanent object, once there, wins over the wrapper.
    CWnd object;
    // The handle already has a wrapper at this point; that must not block the subclassing, unlike
    // a permanent object.
    ASSERT_TRUE(object.SubclassWindow(top));
    EXPECT_EQ(CWnd::FromHandle(top), &object);
    object.DestroyWindow();
    EXPECT_FALSE(IsWindow(top));
}

TEST(WndMap, WrappersLeftAtThreadEndLetGoOfTheirHandles) {
    // Made outside any message, the wrappers live until their thread ends;
    // then they must neither delete the DC nor destroy the window.
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    HWND wnd = MakePlainTopLevel();
    // A thread of its own gives the wrappers an end to meet while the handles are still owned by
    // the test's thread.
    std::thread user([&] {
        CDC::FromHandle(memory.m_hDC)->SetPixel(0, 0, RGB(1, 2, 3));
        EXPECT_EQ(CWnd::FromHandle(wnd)->m_hWnd, wnd);
    });
    // Joined before the checks: only then has the thread ended and dropped its wrappers.
    user.join();
    // GetObjectType returns 0 for a deleted DC, so this shows that the memory DC is still alive.
    EXPECT_EQ(GetObjectType(memory.m_hDC), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_TRUE(IsWindow(wnd));
    DestroyWindow(wnd);
}

TEST(WndMap, AttachAloneTakesNoMessagesAndDetachKeepsTheWindow) {
    HWND top = MakePlainTopLevel();
    {
        RecordingWnd object;
        ASSERT_TRUE(object.Attach(top));
        // WM_SETTEXT would be recorded if Attach had put our procedure in front of the window's
        // own.
        SetWindowTextA(top, "x");
        EXPECT_TRUE(object.seen.empty());
        EXPECT_EQ(CWnd::FromHandlePermanent(top), &object);
        // Without this the object's destructor would destroy the window at the closing brace.
        EXPECT_EQ(object.Detach(), top);
    }
    EXPECT_TRUE(IsWindow(top));
    DestroyWindow(top);
}

// ---------------------------------------------------------------------------
// Reflection

// A child that answers the notifications it is given in its table.
class ReflectingChild : public RecordingWnd {
public:
    // Zero could not stand for "nothing", because BN_CLICKED is 0.
    static constexpr UINT kNone = ~0u;
    UINT answerCode = kNone;  // the notification code it takes (BN_CLICKED is 0)
    LRESULT answer = 0;
    std::vector<UINT> reflected;  // message of each OnChildNotify
    std::vector<UINT> codes;      // notification code of each

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        UINT code = 0;
        if (message == WM_COMMAND) code = HIWORD(wParam);
        if (message == WM_NOTIFY) code = reinterpret_cast<NMHDR*>(lParam)->code;
        // WM_DRAWITEM carries no notification code, so the message number stands in for one.
        if (message == WM_DRAWITEM) code = WM_DRAWITEM;
        // Noted before the decision, so declined notifications show up too; both lists grow
        // together and share their indexes.
        reflected.push_back(message);
        codes.push_back(code);
        // FALSE lets the message go on to the parent and leaves the result untouched. TRUE ends it
        // here with the result as the answer.
        if (code != answerCode) return FALSE;
        *result = answer;
        return TRUE;
    }
};

class ParentWnd : public RecordingWnd {
public:
    std::vector<UINT> commands;  // notification codes of WM_COMMAND it got
    std::vector<UINT> notifies;
    // A message the child has answered does not get this far, so the two lists hold only what was
    // left to the parent.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) commands.push_back(HIWORD(wParam));
        if (message == WM_NOTIFY) notifies.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
        return RecordingWnd::WindowProc(message, wParam, lParam);
    }
};

struct ReflectionCase {
    const char* name;
    const char* childClass;
    DWORD childStyle;
    // This also selects how the test below brings the notification about.
    UINT code;        // what the child answers
    bool realEvent;   // made by the control itself, not sent by the test
};

// GoogleTest finds this by argument type and prints the name; otherwise a failing case would be
// shown as raw bytes.
void PrintTo(const ReflectionCase& c, std::ostream* out) { *out << c.name; }

class WndReflection : public testing::TestWithParam<ReflectionCase> {};

TEST_P(WndReflection, ReachesTheChildObjectFirst) {
    const ReflectionCase& c = GetParam();
    ParentWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, PlainClass(), "p", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    // The owner-drawn case needs a visible parent, as a child of a hidden window gets no WM_PAINT.
    ShowQuietly(parent.m_hWnd);
    ReflectingChild child;
    ASSERT_TRUE(child.Create(c.childClass, "", WS_VISIBLE | c.childStyle, CRect(10, 10, 150, 40), &parent, 33));
    child.answerCode = c.code;
    // Any value other than the 0 that result starts with would do, so that a lost answer is
    // noticed.
    child.answer = 0x55;

    LRESULT result = 0;
    if (c.code == EN_CHANGE) {
        SetWindowTextA(child.m_hWnd, "changed");  // the edit itself notifies
    } else if (c.code == BN_CLICKED) {
        // BM_CLICK makes the button go through a press and a release, and it then sends its own
        // WM_COMMAND.
        child.SendMessage(BM_CLICK);
    } else if (c.code == BN_DOUBLECLICKED) {
        // A push button without BS_NOTIFY does not report double clicks, so the test plays the
        // control: id 33 in the low word, the code in the high word, the child's handle in lParam.
        result = parent.SendMessage(WM_COMMAND, MAKEWPARAM(33, BN_DOUBLECLICKED), reinterpret_cast<LPARAM>(child.m_hWnd));
    } else if (c.code == WM_DRAWITEM) {
        child.Invalidate();
        // Paints at once instead of when the queue is next empty.
        child.UpdateWindow();  // an owner-drawn button asks its parent to draw
    } else {
        // A local header is enough, since SendMessage returns only after the message has been
        // handled.
        NMHDR header{child.m_hWnd, 33, c.code};
        result = parent.SendMessage(WM_NOTIFY, 33, reinterpret_cast<LPARAM>(&header));
    }
    PumpMessages();

    ASSERT_FALSE(child.codes.empty()) << c.name;
    bool childGot = false;
    // The whole list is searched because a control may report more than one thing: an edit sends
    // EN_UPDATE before EN_CHANGE.
    for (UINT code : child.codes) childGot = childGot || code == c.code;
    EXPECT_TRUE(childGot) << c.name;
    // When the control sends the message itself, the answer goes back to the control and result
    // stays 0, so there is nothing to compare.
    if (!c.realEvent) {
        EXPECT_EQ(result, 0x55) << c.name;
    }
    // What the child answered never reaches the parent's handler.
    for (UINT code : parent.commands) EXPECT_NE(code, c.code) << c.name;
    for (UINT code : parent.notifies) EXPECT_NE(code, c.code) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Notifications, WndReflection,
    testing::Values(ReflectionCase{"EN_CHANGE", "EDIT", 0, EN_CHANGE, true},
                    ReflectionCase{"BN_CLICKED", "BUTTON", BS_PUSHBUTTON, BN_CLICKED, true},
                    ReflectionCase{"BN_DOUBLECLICKED", "BUTTON", BS_PUSHBUTTON, BN_DOUBLECLICKED, false},
                    ReflectionCase{"WM_NOTIFY with result", "BUTTON", BS_PUSHBUTTON, 0xFFFFFF00u, false},
                    ReflectionCase{"WM_DRAWITEM", "BUTTON", BS_OWNERDRAW, WM_DRAWITEM, true}),
    [](const testing::TestParamInfo<ReflectionCase>& info) {
        std::string name = info.param.name;
        // Test names may hold only letters, digits and underscores: "WM_NOTIFY with result"
        // becomes "WM_NOTIFY_with_result".
        for (char& c : name) {
            // The cast is needed because isalnum is undefined for negative char values.
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });


TEST(WndReflectionFallThrough, WhatTheChildDeclinesReachesTheParent) {
    ParentWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, PlainClass(), "p", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    ShowQuietly(parent.m_hWnd);
    ReflectingChild child;
    ASSERT_TRUE(child.Create("BUTTON", "b", WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 34));
    child.answerCode = ReflectingChild::kNone;  // declines everything
    child.SendMessage(BM_CLICK);
    NMHDR header{child.m_hWnd, 34, 0xFFFFFF01u};
    parent.SendMessage(WM_NOTIFY, 34, reinterpret_cast<LPARAM>(&header));
    // The child was asked first, even though it took nothing.
    EXPECT_FALSE(child.reflected.empty());
    // Exactly one: a declined notification must reach the parent, but not twice.
    ASSERT_EQ(parent.commands.size(), 1u);
    EXPECT_EQ(parent.commands[0], static_cast<UINT>(BN_CLICKED));
    ASSERT_EQ(parent.notifies.size(), 1u);
    EXPECT_EQ(parent.notifies[0], 0xFFFFFF01u);
}

TEST(WndReflectionFallThrough, MenuCommandsAreNotReflected) {
    ParentWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, PlainClass(), "p", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    // A menu command has 0 in lParam, so there is no control to reflect it to. Its high word is 0
    // like that of BN_CLICKED, which means the code alone cannot tell the two apart.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0), 0);
    ASSERT_EQ(parent.commands.size(), 1u);
}

}  // namespace
