#pragma once
// The print list of an evaluated extended structure: heading, sum and detail rows with one text
// per column, a level, a page-break flag and an underline mode per cell, the structure lines
// numbered on the way. The text and Word exports write it row by row.

#include "app/extendedstructures/ErwGliederung.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

struct TErwGliederungDruckItemText {
    QString Text;
    TUnterstrichenModus Unterstrichen = umOhne;
};

struct TErwGliederungDruckItem {
    // "U" heading row, "S" sum row, "D" detail row.
    QString Art;
    TErwGliederungTreeItem* ErwGliederungItem = nullptr;
    std::vector<TErwGliederungDruckItemText> Items;
    int Level = 0;
    bool Seitenumbruch = false;
};

using TErwGliederungDruckItemList = std::vector<TErwGliederungDruckItem>;

// Flattens the manager's tree, evaluating the cells it reads.
TErwGliederungDruckItemList ErwGliederungCreateDruckItemList(TErwGliederungMgr& mgr);
