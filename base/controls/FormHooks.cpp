#include "base/controls/FormHooks.h"

#include "base/controls/CalcTargets.h"
#include "base/controls/CCtrlsStyle.h"
#include "base/controls/MkCListView.h"
#include "base/controls/MkVirtualTree.h"
#include "base/forms/FBase.h"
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
    // A rescaled form: every list of the library measures its header and rows again; the record
    // list also fits its window and dummy column to its new size.
    ListViewRefreshHook = [](QWidget* listView) {
        if (auto* lv = qobject_cast<TCustomCListView*>(listView))
            lv->RefreshHeaderAndRowHeight();
    };
    // The record tree keeps its column widths in its settings: they are scaled there and
    // stored unscaled when the form closes.
    TreeScaleHook = [](QWidget* view, int percent, int oldPercent) {
        auto* tree = qobject_cast<TMkCVirtualStringTree*>(view);
        if (tree)
            tree->ScaleHeaderWidths(percent, oldPercent);
        return tree != nullptr;
    };
    TreeStoreUnscaledHook = [](QWidget* view, int scaledPercent) {
        if (auto* tree = qobject_cast<TMkCVirtualStringTree*>(view))
            tree->StoreUnscaledHeaderWidths(scaledPercent);
    };
    ListViewFitHook = [](QWidget* listView) {
        auto* lv = qobject_cast<TMkCListView*>(listView);
        if (!lv)
            return;
        bool overflowed = false;
        if (lv->AdjustToSize(overflowed, -1, -1, lv->width(), lv->height(), true))
            lv->AdjustScrollbarPos(overflowed);
    };
}
