/*
 * Answers the form layer's named colours, looking each up by its id in the global image store at
 * every call, with a built-in colour handed along as the default.
 */
#include "base/forms/CCtrlsColors.h"

#include "base/forms/DynImageConsts_Pelkit.h"

namespace {

// Nothing is cached here, so a changed store shows at the next call; def is the colour for an id
// without an entry.
TColor StyleColor(uint32_t id, TColor def) { return TDynImageStore::GetGlb()->GetColorByID(DynImageGroup_Pelkit, id, def); }

} // namespace

// The literals hold blue in the high byte and red in the low one: 0x0000A0 is red 160.
TColor clVeltaraRot() { return StyleColor(dcVeltaraRot, 0x0000A0); }
TColor clVeltaraBlauDunkel() { return StyleColor(dcVeltaraBlauDunkel, 0x67431F); }
TColor clVeltaraBlauHell() { return StyleColor(dcVeltaraBlauHell, 0x92795F); }
// The default is a system colour here, not a fixed value.
TColor clVeltaraZeileHell() { return StyleColor(dcVeltaraZeileHell, clWindow); }
TColor clVeltaraZeileDunkel() { return StyleColor(dcVeltaraZeileDunkel, 0xF8F6F5); }
TColor clVeltaraFensterHintergrund() { return StyleColor(dcVeltaraFensterHintergrund, 0xE1DAD1); }
TColor clVeltaraProgressbarBackground() { return StyleColor(dcVeltaraProgressbarBackground, cl3DLight); }
TColor clVeltaraProgressbarBorder() { return StyleColor(dcVeltaraProgressbarBorder, clActiveBorder); }
TColor clVeltaraGruen() { return StyleColor(dcVeltaraGruen, 0x2DDBCE); }
TColor clVeltaraBlau() { return StyleColor(dcVeltaraBlau, 0xE2A10B); }
TColor clVeltaraPink() { return StyleColor(dcVeltaraPink, 0x870995); }
TColor clVeltaraRot2() { return StyleColor(dcVeltaraRot2, 0x2419C3); }
TColor clVeltaraGelb() { return StyleColor(dcVeltaraGelb, 0x22D5EF); }
TColor clVeltaraSuchen() { return StyleColor(dcVeltaraSuchen, 0xDAC199); }
TColor clVeltaraSuchenFocused() { return StyleColor(dcVeltaraSuchenFocused, 0x00FFFF); }
TColor clSecEnabled() { return StyleColor(dcSecEnabled, 0x008000); }
// Red 255, green 192 and no blue: an amber between the green and the red of its neighbours.
TColor clSecDisabled() { return StyleColor(dcSecDisabled, 0x00C0FF); }
TColor clSecHidden() { return StyleColor(dcSecHidden, 0x0000FF); }
