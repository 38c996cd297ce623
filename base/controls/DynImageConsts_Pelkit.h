#pragma once
// Ids of the base library's pictures and colours in the image store (group 1).

#include <cstdint>

constexpr int DynImageGroup_Pelkit = 1;

constexpr uint32_t diVeltaraStyleTreeSternBlau = 1;
constexpr uint32_t diVeltaraStyleTreeSternRot = 2;
constexpr uint32_t diVeltaraStyleTreeMenue = 3;
constexpr uint32_t diSeparator = 4;

constexpr uint32_t dcVeltaraRot = 1;
constexpr uint32_t dcVeltaraBlauDunkel = 2;
constexpr uint32_t dcVeltaraBlauHell = 3;
constexpr uint32_t dcVeltaraZeileHell = 4;
constexpr uint32_t dcVeltaraZeileDunkel = 5;
constexpr uint32_t dcVeltaraFensterHintergrund = 6;
constexpr uint32_t dcVeltaraProgressbarBackground = 7;
constexpr uint32_t dcVeltaraProgressbarBorder = 8;
constexpr uint32_t dcVeltaraGruen = 9;
constexpr uint32_t dcVeltaraBlau = 10;
constexpr uint32_t dcVeltaraPink = 11;
constexpr uint32_t dcVeltaraRot2 = 12;
constexpr uint32_t dcVeltaraGelb = 13;
constexpr uint32_t dcVeltaraSuchen = 14;
constexpr uint32_t dcVeltaraSuchenFocused = 15;
constexpr uint32_t dcSecEnabled = 19;
constexpr uint32_t dcSecDisabled = 20;
constexpr uint32_t dcSecHidden = 21;
constexpr uint32_t dcMenuTreeTopNode = 22;
constexpr uint32_t dcMenuPanel = 23;

#include "base/controls/FdmDynImageBase.h"

#include <array>

// The group's pictures: a 16x16 star, a 16x16 menu mark, a 6x37 separator dot.
QImage PelkitStar(const QColor& c);
QImage PelkitMenuMark(const QColor& c);
QImage PelkitSeparator(const QColor& c);

// What the style modules of the group share: four image collections (tree stars, menu mark,
// separator) and the colour table. The styles differ in their brand colour (ids 2 and 22) and
// in the background of the menu panel (id 23); unknown ids answer 0, every text is empty.
class TdmDynImagePelkitStyle : public TdmDynImageBase {
    Q_OBJECT
public:
    TdmDynImagePelkitStyle(TColor brand, TColor menuPanel, QObject* owner);
    TImageCollection* GetImageByID(uint32_t id) override;
    TColor GetColorByID(uint32_t id) override;
    QString GetTextByID(uint32_t id) override;

private:
    TColor m_brand;
    TColor m_menuPanel;
    std::array<TImageCollection, 4> m_collections;
};
