// A main window whose window exists, made in process as the startup method
// makes it, and what the copy tests read of it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_closer.h"
#include "live_main_window.h"

namespace copytest
{
using rg_zorvane_app::rg_my_main_window;
using zortest::SEEN_BOX;

// What a copy or an assignment may change of a main window.
struct WINDOW_STATE
{
    HWND hWnd;
    HWND hButton1;
    CRefObject* pBody;
    CRefObject* pButton1Body;
    CRefObject* pButton2Body;
    std::vector<CZorObject*> aryElements;
    std::vector<CZorObject*> aryWrapped;
    int nFormListener;
    int nButton1Listener;
    int nButton2Listener;
    std::wstring strValueText;
    CZorEventObjectPointer* pEventReceiver;
};

WINDOW_STATE CaptureState (const rg_my_main_window& objWindow);
void ExpectSameState (const WINDOW_STATE& stExpected, const WINDOW_STATE& stActual);

CZorWrapperObject* WrapperAt (const rg_my_main_window& objWindow, INT64 npIndex);
// The window of the button that the wrapper at the index holds.
HWND DynamicButtonAt (const rg_my_main_window& objWindow, INT64 npIndex);
size_t CountChildWindows (HWND hWnd);
size_t CountThreadWindows ();

// Sends a click to the button and answers the boxes it opened, all closed.
std::vector<SEEN_BOX> ClickAndCollectBoxes (HWND hButton);
// Exactly one "你好，新按钮！" box, owned by hOwner.
void ExpectOneGreetingBox (const std::vector<SEEN_BOX>& aryBoxes, HWND hOwner);

class LiveMainWindow : public ::testing::Test, public zortest::CLiveMainWindow
{
protected:
    void SetUp () override;
    void TearDown () override;
};
}
