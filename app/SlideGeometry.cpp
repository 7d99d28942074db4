/*
 * Works out where the launcher bar hides, where it rests and how far it moves per timer tick, from
 * the screen size and the work area that the taskbar leaves free. TaskbarEdgeOf infers the
 * taskbar's edge from the work area's offset and width. ComputeSlideGeometry turns that edge into
 * positions and steps. SlideArrived tells the bar's timer when a slide has reached or passed its
 * target.
 */
#include "app/SlideGeometry.h"

TTaskbarEdge TaskbarEdgeOf(const TScreenMetrics& s) {
    const int L = s.WorkArea.Left, T = s.WorkArea.Top, WW = s.WorkArea.Width();
    // A work area at the origin with the full screen width counts as a bottom taskbar. This
    // includes a screen with no panel at all.
    if (L == 0 && T == 0 && WW == s.Width) return TTaskbarEdge::Bottom;
    if (L == 0 && T != 0) return TTaskbarEdge::Top;
    if (L != 0 && T == 0) return TTaskbarEdge::Left;
    if (L == 0 && T == 0 && WW != s.Width) return TTaskbarEdge::Right;
    // Reached only when both Left and Top are non-zero, meaning panels on two edges.
    return TTaskbarEdge::TwoEdges;
}

TSlideGeometry ComputeSlideGeometry(int W, int H, const TScreenMetrics& s) {
    const int SW = s.Width, SH = s.Height;
    const int L = s.WorkArea.Left, T = s.WorkArea.Top, WW = s.WorkArea.Width(), WH = s.WorkArea.Height();
    switch (TaskbarEdgeOf(s)) {
        // For example, with SH 768, WH 728 and a bar 69 high, the bar starts at top 768 and rises
        // 4 px a tick to rest at 659, its bottom on the work area's edge.
        case TTaskbarEdge::Bottom: return {2, SH, 2, WH - H, 0, -4, 0, +4};
        case TTaskbarEdge::Top: return {0, -H, 0, T - 1, 0, +4, 0, -4};
        case TTaskbarEdge::Left: return {-W, 0, L, 0, +8, 0, -8, 0};
        case TTaskbarEdge::Right: return {SW, 0, WW - W, 0, -8, 0, +8, 0};
        case TTaskbarEdge::TwoEdges:
            // Panels on two edges: rise from the bottom edge of the screen to the
            // bottom of the work area, beside the left panel.
            return {L + 2, SH, L + 2, T + WH - H, 0, -4, 0, +4};
    }
    // Gives a zero geometry only if TaskbarEdgeOf returns a value outside the five cases.
    return {};
}

// A slide arrives once the position meets or passes the target in the step's direction, since
// steps of 4 or 8 need not divide the distance. For example, at top 661 moving -4 toward 659, the
// bar moves to 657 and then counts as arrived. An axis with a zero step never decides the result.
bool SlideArrived(int left, int top, int targetLeft, int targetTop, int stepX, int stepY) {
    return (top >= targetTop && stepY > 0) || (left >= targetLeft && stepX > 0) || (top <= targetTop && stepY < 0) ||
           (left <= targetLeft && stepX < 0);
}
