#pragma once
// The style colours of the control unit: named colours that the style module of group 1 of the
// image store may redefine, each with its built-in default for when no style is registered.
// They live beside the image store, below the controls, because the root form and the rights
// assignment mode read them too.

#include "base/forms/DynImageStore.h"

TColor clVeltaraRot();
TColor clVeltaraBlauDunkel();
TColor clVeltaraBlauHell();
TColor clVeltaraZeileHell();
TColor clVeltaraZeileDunkel();
TColor clVeltaraFensterHintergrund();
TColor clVeltaraProgressbarBackground();
TColor clVeltaraProgressbarBorder();
TColor clVeltaraGruen();
TColor clVeltaraBlau();
TColor clVeltaraPink();
TColor clVeltaraRot2();
TColor clVeltaraGelb();
TColor clVeltaraSuchen();
TColor clVeltaraSuchenFocused();
TColor clSecEnabled();
TColor clSecDisabled();
TColor clSecHidden();
