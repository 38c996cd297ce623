/*
 * Moves the account movements of two G/L accounts across to each other, within a date range and in
 * one transaction. The window resolves both accounts through selectors, checks them, takes the
 * range from the current fiscal year and asks before it starts. KontenTauschen then collects the
 * movement ids of both sides and reassigns them one by one, reporting each step to the wait
 * display. A failure comes back as an exception with a message that nothing was changed.
 */
#include "app/masterdata/FKontenTauschen.h"

#include "app/masterdata/Kontoselector.h"
#include "app/services/QxrLib.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/InTransaction.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/values/Validators.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <vector>

namespace {

// Holds the one open window. QPointer doesn't own it and turns null when the window is destroyed;
// the returned reference lets callers replace the entry as well as read it.
QPointer<TfmKontenTauschen>& offenerTausch()
{
    static QPointer<TfmKontenTauschen> offen;
    return offen;
}

// The ids of the account's movements dated from von to bis, in the order of the account index.
std::vector<int32_t> tauschBewegungen(int32_t kontoID, TDateTime von, TDateTime bis)
{
    // Only ids are gathered here, because reassigning a movement changes the account this walk is
    // keyed on. Changing records during the walk would alter the very sequence being read.
    std::vector<int32_t> ids;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(kontoID, von, QString(), 0, 0);
    const double ende = std::floor(bis.Value());
    // The walk ends at the first movement of another account or of a day after the end. The time
    // of day is dropped, so the whole last day is included.
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKonto_ID == kontoID && std::floor(b.LBelegdatum().Value()) <= ende;
         b.GetPB()->Next())
        ids.push_back(b.fID);
    return ids;
}

std::unique_ptr<TKonto> tauschKonto(int32_t id)
{
    auto k = std::make_unique<TKonto>();
    k->GetPB()->SetStatusFilter({4, 9});
    k->SetKeyKonto_ID(id);
    k->GetPB()->Curr();
    // This is thrown inside the transaction of KontenTauschen, so the user sees it with the
    // cancellation text in front.
    if (k->GetPB()->status() != 0)
        throw Exception(QStringLiteral("Konto ID %1 nicht gefunden!").arg(id));
    return k;
}

QString tauschKontoText(const TKontoselector* ks) { return ks->Konto() ? ks->Konto()->LKtonr().trimmed() : QString(); }

} // namespace

int KontenTauschen(const TKontenTausch& auftrag, const std::function<void(int, int, int)>& schritt)
{
    int anzahl = 0;
    try {
        RunInTransaction([&] {
            const std::unique_ptr<TKonto> k1 = tauschKonto(auftrag.konto1), k2 = tauschKonto(auftrag.konto2);
            // Both lists must be complete before the first update. If the second were read after
            // the first account's movements had moved, it would contain them and send them
            // straight back. With ids 11 and 12 on the first account and 20 on the second, 11 and
            // 12 go to the second, 20 goes to the first, and the count is 3.
            const std::vector<int32_t> listeA = tauschBewegungen(k1->fID, auftrag.von, auftrag.bis);
            const std::vector<int32_t> listeB = tauschBewegungen(k2->fID, auftrag.von, auftrag.bis);
            TKontoBewegung b;
            b.GetPB()->SetStatusFilter({});
            // Each list is paired with the opposite account. The targets are plain pointers into
            // k1 and k2, which own the accounts until the transaction body ends.
            for (auto [liste, ids, ziel] : {std::tuple {1, &listeA, k2.get()}, std::tuple {2, &listeB, k1.get()}}) {
                const int laenge = int(ids->size());
                for (int i = 0; i < laenge; ++i) {
                    if (schritt)
                        schritt(liste, i, laenge);
                    b.SetKeyID((*ids)[i]);
                    b.GetPB()->Curr();
                    b.SKonto(ziel);
                    b.GetPB()->Update();
                    ++anzahl;
                }
            }
        });
    } catch (const std::exception& e) {
        // The program's own exceptions carry their text as a QString, while other standard
        // exceptions only offer what(), read in the local 8-bit encoding.
        const auto* ex = dynamic_cast<const Exception*>(&e);
        throw Exception(QStringLiteral("Konten tauschen abgebrochen, es wurde keine Kontobewegung geändert:\r\n")
                        + (ex ? ex->Message() : QString::fromLocal8Bit(e.what())));
    }
    return anzahl;
}

TfmKontenTauschen::TfmKontenTauschen(QWidget* owner) : TFormWerkzeugD(owner, QStringLiteral("Abbrechen"))
{
    setObjectName(QStringLiteral("fmKontenTauschen"));
    setWindowTitle(QStringLiteral("KontenTauschen"));
    // The form has one button; Esc still closes it.
    nbOk->setObjectName(QStringLiteral("nbOK"));
    nbOk->setText(QStringLiteral("nbOK"));
    nbAbbrechen->hide();
    auto* h = new QHBoxLayout;
    felder()->addLayout(h);
    auto feld = [&](const char* name, TKontoselector*& ks) {
        auto* e = new TMkSpeedEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(12);
        h->addWidget(e);
        ks = new TKontoselector(this);
        ks->SetModus(kmSachkonto);
        ks->SetedKonto(e);
        return e;
    };
    edKonto1 = feld("edKonto1", ks1);
    edKonto2 = feld("edKonto2", ks2);
    resize(320, 90);
}

TfmKontenTauschen::~TfmKontenTauschen()
{
    // The entry is cleared before the base destructors run, so nobody finds a half-destroyed
    // window through it. A window that isn't the registered one leaves the entry alone.
    if (offenerTausch() == this)
        offenerTausch() = nullptr;
}

// Both fields must name two different G/L accounts; an empty field means nothing and
// swapping an account with itself would rewrite every movement for nothing.
void TfmKontenTauschen::pruefen()
{
    auto fehler = [](QWidget* feld, const QString& text) {
        feld->setFocus(Qt::OtherFocusReason);
        EValidationViolation::CreateAndRaise(text, 0, feld);
    };
    for (auto [e, ks] : {std::pair {edKonto1, ks1}, std::pair {edKonto2, ks2}}) {
        if (e->text().trimmed().isEmpty())
            fehler(e, QStringLiteral("Konto darf nicht leer sein!"));
        if (!ks->Konto())
            fehler(e, QStringLiteral("Konto ") + e->text().trimmed() + QStringLiteral(" nicht gefunden!"));
    }
    // Both accounts exist here, since the loop above raised otherwise. Comparing ids instead of
    // the typed text also catches one account entered in two ways.
    if (ks1->Konto()->fID == ks2->Konto()->fID)
        fehler(edKonto2, QStringLiteral("Bitte zwei verschiedene Konten angeben!"));
    if (!AktBuchungsJahr)
        fehler(edKonto1, QStringLiteral("Kein Buchungsjahr ausgewählt!"));
}

void TfmKontenTauschen::Ausfuehren()
{
    // The field being typed in is taken over before the check.
    nbOk->setFocus(Qt::OtherFocusReason);
    // Events still queued from the focus change are handled before the fields are read.
    QApplication::processEvents();
    // The lines below use both accounts and the fiscal year without testing for null, so this
    // check must come first.
    pruefen();
    TKontenTausch auftrag;
    auftrag.konto1 = ks1->Konto()->fID;
    auftrag.konto2 = ks2->Konto()->fID;
    auftrag.von = AktBuchungsJahr->LVon_Datum();
    auftrag.bis = AktBuchungsJahr->LBis_Datum();
    const QString jahr = auftrag.von.ToDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
                         + auftrag.bis.ToDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (!QxrLib::FrageJaNeinVorgabeNein(QStringLiteral("Sollen die Kontobewegungen von ") + jahr + QStringLiteral(" der Konten ")
                                        + tauschKontoText(ks1) + QStringLiteral(" und ") + tauschKontoText(ks2)
                                        + QStringLiteral(" getauscht werden?")))
        return;
    WaitStart();
    try {
        KontenTauschen(auftrag, [](int, int pos, int anzahl) {
            // Position 0 marks the start of a list, so the display is set up anew with that list's
            // length. An empty list makes no call at all.
            if (pos == 0)
                WaitInit(0, anzahl, QString());
            WaitInfoLazy(pos, QString());
        });
    } catch (...) {
        // The wait display is ended before the same exception is passed on.
        WaitStop();
        throw;
    }
    WaitStop();
}

void KontenTauschenZeigen()
{
    if (auto* d = EinzelfensterAnlegen(offenerTausch()))
        d->ShowData(dmNewAndGoBack);
}
