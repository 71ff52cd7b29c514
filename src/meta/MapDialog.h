// MapDialog: the chapter overview of the level map. Levels come in chapters of 15; the
// dialog lists them bottom to top along a road, each with its landmark, the last level of
// the chapter on a badge and the stars collected out of three a level. An open chapter's
// landmark makes the chapter's first level current and takes the map there; a locked
// chapter's is disabled. The list opens on the chapter of the current level (else the top
// level).
//
// Decisions a reader must know:
// - The dialog slides in from the right in 0.15 s (bounce in) and out the same way
//   (bounce out); its buttons bump (PressAnimation) before they act, so a double tap acts
//   once.
// - The picks are the map's: setPickCallback hears the first level of the chapter chosen,
//   after the dialog started to close; the map installs its refresh there.
//
// Bad input: a layout without "scroll" still opens (and closes) with nothing to pick; a
// catalogue without levels lists no chapter.
//
// Ownership: the parent owns a shown dialog; the chapter nodes are the list's.
#pragma once

#include "meta/LayoutDialog.h"

#include <functional>
#include <utility>

class ScrollList;

class MapDialog : public LayoutDialog {
public:
    static constexpr const char* LAYOUT_FILE = "dialog/MapDlgNew.csb";
    static constexpr const char* NODE_FILE = "dialog/MapNavNode.csb";
    static constexpr int LEVELS_PER_CHAPTER = 15;
    static constexpr float ROW_HEIGHT = 220.0f;
    static constexpr float SLICE_HEIGHT = 124.0f;
    static constexpr float LIST_WIDTH = 450.0f;
    static constexpr float LIST_HEIGHT = 1280.0f;
    // Where the chapters' content lies in the list: the positions of its pieces are
    // relative to this point.
    static constexpr float CONTENT_X = 140.0f;
    static constexpr float SLIDE_TIME = 0.15f;

    using PickCallback = std::function<void(int firstLevel)>;

    static MapDialog* create();
    bool init() override;

    void setPickCallback(PickCallback callback) { mPickCallback = std::move(callback); }

    void onBeforeShow() override;
    FiniteTimeAction* getDefaultShowAction() override;
    FiniteTimeAction* getDefaultCloseAction() override;

    ScrollList* getList() const { return mList; }
    int getChapterCount() const { return mChapters; }

    MapDialog() = default;

protected:
    ~MapDialog() override = default;

private:
    void buildChapters();
    void pick(int firstLevel);

    ScrollList* mList = nullptr;
    int mChapters = 0;
    PickCallback mPickCallback;
};
