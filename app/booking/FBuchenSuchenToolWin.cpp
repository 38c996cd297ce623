/*
 * Shows a small tool window that turns its fields into search criteria and looks through the
 * booking dialog's journal lines for a match. A search goes from nbSuchenClick through Kriterien
 * and Startpunkt to Suchen, which has each line loaded and tested by Passt until one fits; the hit
 * is then selected through be. The owner has to set be, as without it a search does nothing. The
 * account shortcuts depend on the hook behind KontoAuswahl, which all windows share.
 */
#include "app/booking/FBuchenSuchenToolWin.h"

#include "app/services/QxrLib.h"

#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/services/IGenericBelegArchiv.h"

#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QDate>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QIntValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <climits>

namespace {

// Turns typed text into upper case at once. textEdited is not emitted by setText, so the handler
// does not trigger itself, but text set by code is not converted either. setText moves the cursor
// to the end, hence saving and restoring its position.
void fBuchenSuchenGross(QLineEdit* e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        const QString gross = text.toUpper();
        if (gross != text) {
            const int pos = e->cursorPosition();
            e->setText(gross);
            e->setCursorPosition(pos);
        }
    });
}

} // namespace

// All criteria that are set must hold; the first one that fails ends the test. Document number,
// account and barcode match from the beginning, so 12 finds 1200 but not 312, while the text may
// occur anywhere.
bool TBuchenSuchKriterien::Passt(TJournalZeile& zeile, TJournalHeader& kopf) const
{
    TJournalHeader* h = &kopf;
    if (Belegdatum != TDateTime(NullDateTime) && h->LBelegdatum() != Belegdatum)
        return false;
    if (!Belegart.isEmpty()) {
        TBaseBelegart* art = h->LBelegart();
        // A voucher without a document type cannot meet this criterion.
        if (!art || art->LBezeichnung().toUpper() != Belegart.toUpper())
            return false;
    }
    if (!Belegnummer.isEmpty() && !h->LBelegnummer().startsWith(Belegnummer))
        return false;
    // One side of the line is enough, debit or credit.
    if (!Konto.isEmpty() && !zeile.LHabenKonto().startsWith(Konto) && !zeile.LSollKonto().startsWith(Konto))
        return false;
    if (Betrag != Currency()) {
        // The amount may be the line's gross, net or tax amount, but must be equal to the cent and
        // beyond; an absent amount does not match.
        const auto gleich = [this](TbetragRec* b) { return b && b->LBetragPrimaer() == Betrag; };
        if (!gleich(zeile.LBrutto_Betrag()) && !gleich(zeile.LNetto_Betrag()) && !gleich(zeile.LMwst_Betrag()))
            return false;
    }
    if (Zeilennummer != 0 && h->fZeilennummer != Zeilennummer)
        return false;
    // The field takes upper case only: a barcode stored in lower case must still be found.
    if (!Barcode.isEmpty() && !h->LExterneUID().startsWith(Barcode, Qt::CaseInsensitive))
        return false;
    if (!Text.isEmpty() && !zeile.LBuchungstext().toUpper().contains(Text.toUpper()))
        return false;
    return true;
}

namespace FBuchenSuchenToolWin {

TStart Startpunkt(int anzahl, int ausgewaehlt, bool weiter, bool rueckwaerts)
{
    if (weiter && ausgewaehlt >= 0 && ausgewaehlt < anzahl)
        return {rueckwaerts ? ausgewaehlt - 1 : ausgewaehlt + 1, true};
    return {rueckwaerts ? anzahl - 1 : 0, false};
}

int Suchen(int anzahl, TStart start, bool rueckwaerts, const std::function<bool(int)>& passt, const std::function<void()>& schritt)
{
    const int richtung = rueckwaerts ? -1 : 1;
    int i = start.index;
    bool umbrechen = start.umbrechen;
    for (;;) {
        if (i < 0 || i >= anzahl) {
            // The check for an empty list keeps passt from being called with an index that does
            // not exist.
            if (!umbrechen || anzahl == 0)
                return -1;
            // Clearing the flag limits the search to one wrap and so guarantees its end. After the
            // wrap it runs through the whole list, so the line selected at the start is tested too
            // and can be the result.
            umbrechen = false;
            i = rueckwaerts ? anzahl - 1 : 0;
        }
        if (passt(i))
            return i;
        // Runs after a line that did not match; the matching line returns before it.
        if (schritt)
            schritt();
        i += richtung;
    }
}

// Hands out a reference to one static function, so assigning to the result installs the selection
// for the whole program. It is empty until then, and calling an empty std::function throws, so
// callers must test it first.
std::function<QString(int modus)>& KontoAuswahl()
{
    static std::function<QString(int)> hook;
    return hook;
}

} // namespace FBuchenSuchenToolWin

TfmBuchenSuchenToolWin::TfmBuchenSuchenToolWin(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmBuchenSuchenToolWin"));
    setWindowTitle(QStringLiteral("Suchen..."));
    setWindowFlag(Qt::Tool);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    // Adds a caption and a field as the next grid row. row is captured by reference, so the order
    // of the calls below is the order on screen.
    const auto feld = [&](const char* name, const QString& caption, bool gross) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        auto* l = new QLabel(caption, this);
        l->setBuddy(e);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1);
        ++row;
        if (gross)
            fBuchenSuchenGross(e);
        return e;
    };
    edSearchBelegDatum = feld("edSearchBelegDatum", QStringLiteral("Belegdatum:"), false);
    edSearchBelegart = feld("edSearchBelegart", QStringLiteral("Belegart:"), true);
    edSearchBelegnummer = feld("edSearchBelegnummer", QStringLiteral("Belegnummer:"), false);
    edSearchKto = feld("edSearchKto", QStringLiteral("Kontonummer:"), true);
    edSearchBetrag = feld("edSearchBetrag", QStringLiteral("Betrag:"), false);
    edSearchBetrag->setAlignment(Qt::AlignRight);
    edZeilennummer = feld("edZeilennummer", QStringLiteral("Zeilennummer:"), false);
    // Limits input to whole numbers from 0, which Kriterien reads with toInt; an empty field
    // yields 0 and so no criterion.
    edZeilennummer->setValidator(new QIntValidator(0, INT_MAX, edZeilennummer));
    edExterneUIDVon = feld("edExterneUIDVon", QStringLiteral("Barcode:"), true);
    edText = feld("edText", QStringLiteral("Text:"), true);
    cbReferse = new QCheckBox(QStringLiteral("von Unten nach Oben suchen"), this);
    cbReferse->setObjectName(QStringLiteral("cbReferse"));
    cbReferse->setChecked(true);
    grid->addWidget(cbReferse, row, 0, 1, 2);
    layout->addLayout(grid);
    auto* knoepfe = new QHBoxLayout;
    nbSuchen = new QPushButton(QStringLiteral("S&uchen"), this);
    nbSuchen->setObjectName(QStringLiteral("nbSuchen"));
    nbWeitersuchen = new QPushButton(QStringLiteral("&Weitersuchen"), this);
    nbWeitersuchen->setObjectName(QStringLiteral("nbWeitersuchen"));
    nbSchliessen = new QPushButton(QStringLiteral("&Schließen"), this);
    nbSchliessen->setObjectName(QStringLiteral("nbSchliessen"));
    for (QPushButton* b : {nbSuchen, nbWeitersuchen, nbSchliessen})
        knoepfe->addWidget(b);
    layout->addLayout(knoepfe);
    // The actions appear in no menu. Adding them to the window is what makes their shortcuts work,
    // whichever of its fields has the focus.
    const auto aktion = [this](const char* name, const QString& caption, int taste) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(QKeySequence(taste));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    miSuchen = aktion("miSuchen", QStringLiteral("S&uchen"), Qt::Key_F12);
    miWeiterSuchen = aktion("miWeiterSuchen", QStringLiteral("&Weiter Suchen"), Qt::Key_F3);
    miKunde = aktion("miKunde", QStringLiteral("Kunde..."), Qt::Key_F6);
    miLieferant = aktion("miLieferant", QStringLiteral("Lieferant..."), Qt::Key_F7);
    miSachkonto = aktion("miSachkonto", QStringLiteral("Sachkonto..."), Qt::Key_F8);
    miSchliessen = aktion("miSchliessen", QStringLiteral("&Schließen"), Qt::Key_Escape);

    ConnectGuarded(nbSuchen, &QPushButton::clicked, [this] { nbSuchenClick(false); });
    ConnectGuarded(miSuchen, &QAction::triggered, [this] { nbSuchenClick(false); });
    ConnectGuarded(nbWeitersuchen, &QPushButton::clicked, [this] { nbSuchenClick(true); });
    ConnectGuarded(miWeiterSuchen, &QAction::triggered, [this] { nbSuchenClick(true); });
    ConnectGuarded(miKunde, &QAction::triggered, [this] { KontoWaehlen(1); });
    ConnectGuarded(miLieferant, &QAction::triggered, [this] { KontoWaehlen(2); });
    ConnectGuarded(miSachkonto, &QAction::triggered, [this] { KontoWaehlen(0); });
    // Button and Escape both go through close(), so closeEvent runs and the dialog learns the
    // position.
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] { close(); });
    ConnectGuarded(miSchliessen, &QAction::triggered, [this] { close(); });
    ConnectGuarded(edSearchBelegart, &QLineEdit::editingFinished, [this] { BelegartNachschlagen(); });
}

// The document-type field reports leaving when the window goes; by then there is nothing to look up.
TfmBuchenSuchenToolWin::~TfmBuchenSuchenToolWin()
{
    // The fields are children and are destroyed by the base classes after this body. A handler
    // called at that point would work on a window whose own part is already gone.
    QObject::disconnect(edSearchBelegart, nullptr, nullptr, nullptr);
}

void TfmBuchenSuchenToolWin::FormShow()
{
    TFormBase::FormShow();
    // A disabled barcode field is also ignored by Kriterien, so leftover text in it cannot narrow
    // the search.
    edExterneUIDVon->setEnabled(glbBelegArchivAktiv);
    edSearchBelegDatum->setFocus();
}

// Input that cannot be read as a date, amount or number sets no criterion and gives no message, so
// the search runs without it.
TBuchenSuchKriterien TfmBuchenSuchenToolWin::Kriterien()
{
    TBuchenSuchKriterien k;
    const QDate d = QDate::fromString(edSearchBelegDatum->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (d.isValid())
        k.Belegdatum = TDateTime::FromDate(d);
    k.Belegart = edSearchBelegart->text().trimmed();
    k.Belegnummer = edSearchBelegnummer->text().trimmed();
    k.Konto = edSearchKto->text().trimmed();
    QString betrag = edSearchBetrag->text().trimmed();
    // A comma marks German notation: 1.234,50 becomes 1234.50. Without a comma the text stays as
    // it is and a dot is the decimal point.
    if (betrag.contains(u','))
        betrag.remove(u'.').replace(u',', u'.');
    Currency c;
    // The sign is dropped, so -50 searches for 50. An amount of 0 equals the empty value and
    // counts as no criterion.
    if (Currency::TryFromString(betrag, c))
        k.Betrag = c < Currency() ? -c : c;
    k.Zeilennummer = edZeilennummer->text().trimmed().toInt();
    if (edExterneUIDVon->isEnabled())
        k.Barcode = edExterneUIDVon->text().trimmed();
    k.Text = edText->text().trimmed();
    return k;
}

void TfmBuchenSuchenToolWin::nbSuchenClick(bool weiter)
{
    if (!be)
        return;
    const TBuchenSuchKriterien k = Kriterien();
    const bool rueckwaerts = cbReferse->isChecked();
    const int anzahl = be->SuchAnzahl();
    const auto start = FBuchenSuchenToolWin::Startpunkt(anzahl, be->SuchAusgewaehlt(), weiter, rueckwaerts);
    // Both records live outside the test function so that the voucher read for one line is still
    // there for the next.
    TJournalZeile zeile;
    TJournalHeader kopf;
    zeile.GetPB()->SetStatusFilter({4, 9});
    kopf.GetPB()->SetStatusFilter({4, 9});
    int gefunden = -1;
    WaitStart();
    try {
        WaitEnableAbort();
        WaitInit(0, anzahl, QStringLiteral("Suchen..."));
        gefunden = FBuchenSuchenToolWin::Suchen(
            anzahl, start, rueckwaerts,
            [&](int i) {
                zeile.SetKeyID(be->SuchZeileID(i));
                zeile.GetPB()->Get(5);
                // A line that can no longer be read counts as no match and the search goes on.
                if (zeile.GetPB()->status() != 0)
                    return false;
                // Neighbouring lines often share a voucher, which is then read once. The test for
                // 0 forces a read while kopf is still empty; otherwise a line with voucher ID 0
                // would be compared with an empty voucher.
                if (kopf.fID != zeile.fJouHead_ID || kopf.fID == 0) {
                    kopf.SetKeyID(zeile.fJouHead_ID);
                    kopf.GetPB()->Get(5);
                    if (kopf.GetPB()->status() != 0)
                        return false;
                }
                return k.Passt(zeile, kopf);
            },
            [] { StepIt(); });
    } catch (EAbort&) {
        // An abort by the user ends quietly: the selection stays and no message claims that
        // nothing was found. Each way out of the search calls WaitStop, so the wait display does
        // not remain.
        WaitStop();
        return;
    } catch (...) {
        WaitStop();
        throw;
    }
    WaitStop();
    if (gefunden >= 0)
        be->SuchAuswaehlen(gefunden);
    else
        QxrLib::InfoMeldung(QStringLiteral("Leider nichts gefunden"));
}

void TfmBuchenSuchenToolWin::BelegartNachschlagen()
{
    const QString text = edSearchBelegart->text().trimmed();
    if (text.isEmpty())
        return;
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    bool zahl = false;
    const int code = text.toInt(&zahl);
    // A number is looked up as the type's code, other text as its matchcode. On a hit the field
    // gets the full designation, which is what Passt compares; without one the typed text stays
    // and is compared as it is.
    if (zahl)
        b.SetKeyCode(code);
    else
        b.SetKeyMatchcode(text);
    b.GetPB()->Get(5);
    if (b.GetPB()->status() == 0)
        edSearchBelegart->setText(b.LBezeichnung());
}

void TfmBuchenSuchenToolWin::KontoWaehlen(int modus)
{
    auto& auswahl = FBuchenSuchenToolWin::KontoAuswahl();
    if (!auswahl)
        return;
    const QString nummer = auswahl(modus);
    // An empty result leaves the old account in place. The upper case is made here because setText
    // does not trigger the conversion for typed text.
    if (!nummer.isEmpty())
        edSearchKto->setText(nummer.toUpper());
    edSearchKto->setFocus();
}

void TfmBuchenSuchenToolWin::closeEvent(QCloseEvent* event)
{
    // The position is reported before the base class handles the closing.
    if (be)
        be->SuchenGeschlossen(pos());
    TFormBase::closeEvent(event);
}
