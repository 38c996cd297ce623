#include "base/controls/FormHooks.h"

#include "base/controls/CalcTargets.h"
#include "base/controls/CCtrlsStyle.h"
#include "base/forms/Security.h"

#include <QtGui/QBitmap>
#include <QtWidgets/QWidget>

void InstallControlFormHooks()
{
    RegisterControlCalcTargets();
    SecurityStyleColor = [](TRightRestriction r) {
        switch (r) {
        case crDisabled: return ColorToQColor(clSecDisabled());
        case crHidden: return ColorToQColor(clSecHidden());
        case crNone: break;
        }
        return ColorToQColor(clSecEnabled());
    };
    // the overlay pictures 17 to 19, white drawn transparent
    SecurityOverlayPicture = [](TRightRestriction r) {
        QPixmap picture = CCtrlsResourceBitmap(17 + int(r));
        if (!picture.isNull())
            picture.setMask(picture.createMaskFromColor(Qt::white));
        return picture;
    };
}
