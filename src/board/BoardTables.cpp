/*
 * Holds the image paths for cell backgrounds and conveyor tiles, and two lookups that turn a grid
 * position or a conveyor kind into one of them.
 */
#include "board/BoardTables.h"

const char* const szCellTileNames[2] = {
    "images/plist/tex_map/map_cell_1.png",
    "images/plist/tex_map/map_cell_2.png",
};

const char* const szConveyorNames[13] = {
    "",
    "images/plist/img_candy/tile_movecorner_TL_up.png",
    "images/plist/img_candy/tile_movecorner_TR_down.png",
    "images/plist/img_candy/tile_movecorner_BR_down.png",
    "images/plist/img_candy/tile_movecorner_BL_up.png",
    "images/plist/img_candy/tile_movecorner_TL_down.png",
    "images/plist/img_candy/tile_movecorner_TR_up.png",
    "images/plist/img_candy/tile_movecorner_BR_up.png",
    "images/plist/img_candy/tile_movecorner_BL_down.png",
    "images/plist/img_candy/tile_moveLeft.png",
    "images/plist/img_candy/tile_moveUp.png",
    "images/plist/img_candy/tile_moveDown.png",
    "images/plist/img_candy/tile_moveRight.png",
};

// Row 2, column 3 gives 0 ^ 1 = 1, the second tile; row 3, column 3 gives 0, the first.
const char* getCellTileName(int row, int col) {
    // Parity of row + column without overflow or a negative remainder.
    return szCellTileNames[((row & 1) ^ (col & 1)) ? 1 : 0];
}

// Kind 0 is inside the table but holds "", so it gives the same result as -1 or 13.
const char* getConveyorName(int kind) {
    return kind >= 0 && kind < 13 ? szConveyorNames[kind] : "";
}
