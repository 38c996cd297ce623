#pragma once
// F11 in the booking window as the user pays an issued run into the voucher: the payment runs in
// booking mode, Enter on the first one opens the posting dialog; liste checks the list first and
// buchen drives the posting dialog, which it ends with Escape.

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "app/payments/forms/FZVBuchungsDialog.h"
#include "app/payments/forms/FZahlungsverkehrB.h"

#include <QtWidgets/QTreeWidget>

#include <functional>

inline bool BuchenDZahlungsvorschlagOeffnen(TScriptedUiScope& ui, QWidget* buchen, const std::function<void(TfmZahlungsverkehrB*)>& liste,
                                            const std::function<void(TfmZVBuchungsDialog*)>& dialog)
{
    bool gesehen = false;
    ui.services.ExpectModal(QStringLiteral("fmZahlungsvorschlagB"), [&](TFormBase* f) {
        auto* b = static_cast<TfmZahlungsverkehrB*>(f);
        liste(b);
        ui.services.ExpectModal(QStringLiteral("fmZVBuchungsDialog"), [&](TFormBase* p) {
            auto* d = static_cast<TfmZVBuchungsDialog*>(p);
            gesehen = true;
            dialog(d);
            QApplication::setActiveWindow(d);
            d->edBelegnummer->setFocus();
            QApplication::processEvents();
            QTest::keyClick(d->edBelegnummer, Qt::Key_Escape);
        });
        b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
        QApplication::setActiveWindow(b);
        b->lvData->setFocus();
        QApplication::processEvents();
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    buchenDTaste(buchen, Qt::Key_F11);
    return gesehen;
}
