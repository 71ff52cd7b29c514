// The image tables of the board: cell tiles and conveyor tiles.
//
// Read-only; "" means nothing to show. Indices come from level files, so callers go
// through the get...Name accessors, which give "" outside the table.
#pragma once

// Background tile of a playable cell: [0] where row + column is even, [1] where it is odd,
// so neighbouring cells alternate like a chessboard.
extern const char* const szCellTileNames[2];
// Conveyor tile by Cell::mConveyorKind: 1..8 corners, 9 left, 10 up, 11 down, 12 right.
extern const char* const szConveyorNames[13];

const char* getCellTileName(int row, int col);
const char* getConveyorName(int kind);
