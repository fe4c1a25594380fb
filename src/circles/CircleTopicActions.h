#pragma once

#include "CircleTopicItemModel.h"

namespace velunto::ui {
class ViewController;
class View;
} // namespace velunto::ui

namespace velunto::circles {

class CircleTopicCell;

// What every topic list does the same way with its rows: the like toggle and the picture browser.
class CircleTopicActions
{
public:
    // Likes or unlikes the row's topic. Signed out, the login screen comes up over `screen` instead. The
    // row shows the new state at once; a refused or failed request puts the topic's state and count back
    // (and the row, if it still shows that topic). Taps on a topic whose request runs are ignored.
    static void supportBtnClick(CircleTopicCell *cell, ui::ViewController *screen);
    // Opens the picture browser over `screenView` on picture `num` of the row's topic.
    static void clickImageWithNum(CircleTopicCell *cell, int num, ui::View *screenView);
    // Pushes the topic's detail on `screen`'s navigation stack (its comment field focused when `isCommend`).
    static void openDetail(ui::ViewController *screen, const CircleTopicItemModelPtr &model, bool isCommend);
    // Whether a like request of this topic is running.
    static bool isLikeRunning(const CircleTopicItemModel *model);
};

} // namespace velunto::circles
