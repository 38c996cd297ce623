/*
 * Seeds layouts and evaluation records on top of the base window fixture and drives widgets by
 * keyboard through static helpers. SetUp inserts the layouts before the evaluations that refer to
 * them and keeps record IDs in members for the tests to compare with. The helpers for modal
 * windows register their handler before the window opens, because the opening call does not return
 * until the handler has closed it. TearDown closes the list windows before the base fixture goes
 * down.
 */
#pragma once
// The evaluation lists' test client: two compilations, column definitions and evaluations, with
// the key helpers of the windows they open.

#include "app/bwa/FEAGldAuswertungB.h"
#include "app/structures/tests/StandardBasis.h"

#include "app/bwa/tests/BWAFensterFixture.h"

#include "datamodel/records/DMandantKlEAGldAuswertung.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "tests/MandantTestDb.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

class EAGldAuswertungListen : public BWAFenster {
protected:
    void SetUp() override
    {
        BWAFenster::SetUp();
        // A failed ASSERT leaves only the base SetUp, so without this check the inserts would run
        // on a half-built fixture.
        if (HasFatalFailure())
            return;
        StandardBasisAnlegen();
        guv = layout(91, "GuV-Layout");
        bilanz = layout(92, "Bilanz-Layout");
        spalten4 = auswertung(4, "Vier Spalten", true, true, 0);
        spalten12 = auswertung(12, "Zwölf Spalten", true, true, 0);
        auswertung(7, "Alte Spalten", false, true, 0);
        spalten15 = auswertung(15, "Fünfzehn Spalten", true, true, 0);
        monat = auswertung(1, "Monat", true, false, 91, guv);
        auswertung(2, "Quartal", false, false, 91, guv);
        // Takes its columns from `spalten12`, so that definition has to be inserted earlier.
        stichtag = auswertung(5, "Stichtag", true, false, 92, bilanz, spalten12);
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfmEAGldAuswertungB*>(w))
                w->close();
        BWAFenster::TearDown();
    }

    static int32_t layout(int32_t code, const char* bez)
    {
        return qktest::MandantTestDb::Insert<TEAGliederung>([&](TEAGliederung& g) {
            g.SArt_Nr(gtAuswertung);
            g.fPosIndex = code;
            g.fIstRoot = true;
            g.SLinearSort(QString::number(code));
            g.SBezeichnung(QString::fromUtf8(bez));
        })->fID;
    }
    // `gldCode` and `gldID` describe the same layout twice, as code and as record ID, and must be
    // passed as a pair, such as 91 with `guv`.
    static int32_t auswertung(int32_t code, const char* bez, bool aktiv, bool spaltendefinition, int32_t gldCode, int32_t gldID = 0, int32_t spaltenAus = 0)
    {
        return qktest::MandantTestDb::Insert<TEAGldAuswertung>([&](TEAGldAuswertung& a) {
            a.fCode = code;
            a.SBezeichnung(QString::fromUtf8(bez));
            a.fAktiv = aktiv;
            a.fSpaltendefinition = spaltendefinition;
            a.fEAGliederung_Code = gldCode;
            a.fEAGliederung_ID = gldID;
            a.fSpaltenAusGldAusw_ID = spaltenAus;
        })->fID;
    }
    static QStringList spalte(QTreeWidget* l, int col)
    {
        QStringList t;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            t << l->topLevelItem(i)->text(col);
        return t;
    }
    static QString aktuell(QTreeWidget* l) { return l->currentItem() ? l->currentItem()->text(0) : QString(); }
    static void tippe(QWidget* w, const QString& text)
    {
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(w, text);
        QApplication::processEvents();
    }
    // Runs `f` on the modal window that opens next; without one of type T the window is
    // cancelled so the test goes on.
    template <class T, class F>
    static void imModalen(F f)
    {
        // The zero timer fires only once an event loop runs, which is the modal window's own loop.
        // `f` is copied into the lambda because this function has returned by then.
        QTimer::singleShot(0, [f] {
            QWidget* w = QApplication::activeModalWidget();
            T* t = qobject_cast<T*>(w);
            if (!t) {
                ADD_FAILURE() << "no modal window of the expected class";
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
                return;
            }
            f(t);
        });
    }
    // Presses Space on a button whose click opens a modal window, handled by `f`.
    template <class T, class F>
    static void mitModalem(QPushButton* b, F f)
    {
        QApplication::setActiveWindow(b->window());
        b->setFocus(Qt::OtherFocusReason);
        // Pending events are handled before the timer is set; the other way round it would fire
        // here, with no modal window open yet.
        QApplication::processEvents();
        imModalen<T>(f);
        QTest::keyClick(b, Qt::Key_Space);
        QApplication::processEvents();
    }
    // Runs `f` on the next window of that name the program shows modally.
    template <class T, class F>
    void fenster(const char* name, F f)
    {
        ui.services.ExpectModal(QString::fromLatin1(name), [f](TFormBase* form) {
            // The cast is unchecked, so `T` must be the class that belongs to `name`.
            auto* t = static_cast<T*>(form);
            QApplication::setActiveWindow(t);
            QApplication::processEvents();
            f(t);
        });
    }
    template <class T>
    static T* offen()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible() && t->metaObject() == &T::staticMetaObject)
                return t;
        return nullptr;
    }

    int32_t guv = 0, bilanz = 0, spalten4 = 0, spalten12 = 0, spalten15 = 0, monat = 0, stichtag = 0;
};
