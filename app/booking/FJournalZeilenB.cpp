/*
 * Sets up a list of journal lines and supplies the text of its nine columns through a callback.
 * The constructor registers the window in a file-level pointer, Oeffnen shows the registered
 * window or creates one, and the destructor clears the pointer. For a cell, lvDataGetText gets the
 * line record and a column index; date, type and number come from the line's voucher header, the
 * other columns from the line itself.
 */
#include "app/booking/FJournalZeilenB.h"

#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlOP.h"

#include "base/records/SSMkAccPB.h"
#include "base/values/SysFormat.h"

#include <QtWidgets/QPushButton>

std::function<TFormClass()> JournalZeilenBDetailKlasse;

namespace {

TfmJournalZeilenB* journalZeilenBInstanz = nullptr;

// The values must follow the order of the AddColumn calls in the constructor, because the column
// arrives as a plain index: jzbNetto is 5, the sixth column added. A new column has to go into
// both places at the same position.
enum JournalZeilenBSpalte { jzbBelegdatum, jzbBelegart, jzbBelegNr, jzbSoll, jzbHaben, jzbNetto, jzbMwst, jzbBrutto, jzbText };

} // namespace

TfmJournalZeilenB::TfmJournalZeilenB(QWidget* owner) : TFormCustomBrowse(owner)
{
    journalZeilenBInstanz = this;
    setObjectName(QStringLiteral("fmJournalZeilenB"));
    setWindowTitle(QStringLiteral("JournalZeilen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TJournalZeile::StaticClass());
    lvData->AddColumn(QStringLiteral("Belegdatum"), 75, taLeftJustify, QStringLiteral("JouHead_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Belegart"), 60, taLeftJustify, QStringLiteral("JouHead_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("BelegNr"), 80, taLeftJustify, QStringLiteral("JouHead_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Soll Kto"), 70, taLeftJustify, QStringLiteral("ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Haben Kt"), 70, taLeftJustify, QStringLiteral("ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Netto"), 90, taRightJustify, QStringLiteral("ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Mwst"), 80, taRightJustify, QStringLiteral("ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Brutto"), 90, taRightJustify, QStringLiteral("ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Text"), 200, taLeftJustify, QStringLiteral("Buchungstext"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, &TfmJournalZeilenB::lvDataGetText);
    lvData->Loaded();
    resize(900, 400);
}

TfmJournalZeilenB::~TfmJournalZeilenB()
{
    // If a later window has registered itself meanwhile, destroying the older one must not clear
    // that entry.
    if (journalZeilenBInstanz == this)
        journalZeilenBInstanz = nullptr;
}

TfmJournalZeilenB* TfmJournalZeilenB::Instanz() { return journalZeilenBInstanz; }

TfmJournalZeilenB* TfmJournalZeilenB::Oeffnen(QWidget* owner)
{
    TfmJournalZeilenB* b = journalZeilenBInstanz;
    if (!b)
        b = TFormBase::CreateForm<TfmJournalZeilenB>(owner);
    b->Show();
    b->raise();
    b->activateWindow();
    return b;
}

// Calling an empty std::function throws, so the hook is tested first and an empty class stands for
// "no detail form".
TFormClass TfmJournalZeilenB::GetDetailClass() { return JournalZeilenBDetailKlasse ? JournalZeilenBDetailKlasse() : TFormClass {}; }

// Lines without a user are missing from the per-user journal key: the lines of all users in entry
// order come first.
void TfmJournalZeilenB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    // Compared before the base call, which takes the name by reference and could change it.
    isDefault = name == QStringLiteral("Erfassungsjournal_Alle");
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
}

void TfmJournalZeilenB::FormShow()
{
    TFormCustomBrowse::FormShow();
    lvData->setFocus();
}

void TfmJournalZeilenB::lvDataGetText(QObject*, void* instance, int col, QString& text)
{
    // The void pointer is first taken as TRecord, since dynamic_cast needs a polymorphic type to
    // check. A row of another record type keeps the text passed in.
    auto* z = dynamic_cast<TJournalZeile*>(static_cast<TRecord*>(instance));
    if (!z)
        return;
    switch (col) {
    case jzbBelegdatum:
    case jzbBelegart:
    case jzbBelegNr: {
        TJournalHeader kopf;
        // The header is read anew for each of these three cells, and the type column adds a read
        // of the document type. A line whose header can't be read shows blanks.
        if (!OPLiesID(kopf, z->fJouHead_ID)) {
            text.clear();
            break;
        }
        if (col == jzbBelegdatum) {
            text = kopf.LBelegdatum().Value() == 0.0 ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy"), kopf.LBelegdatum());
        } else if (col == jzbBelegNr) {
            text = kopf.LBelegnummer().trimmed();
        } else {
            TBaseBelegart art;
            text = OPLiesID(art, kopf.fBelegart_ID) ? art.LBezeichnung() : QString();
        }
        break;
    }
    case jzbSoll:
        text = z->LSollKonto();
        break;
    case jzbHaben:
        text = z->LHabenKonto();
        break;
    case jzbNetto:
        text = z->LNetto();
        break;
    case jzbMwst:
        text = z->LMwst();
        break;
    case jzbBrutto:
        text = z->LBrutto();
        break;
    case jzbText:
        text = z->LBuchungstext();
        // Text from the record may contain zero characters, which QString keeps as ordinary
        // content. "Miete" followed by two zeros is cut at index 5; without a zero, indexOf gives
        // -1 and nothing is cut.
        if (const qsizetype e = text.indexOf(QChar(0)); e >= 0)
            text.truncate(e);
        break;
    default:
        break;
    }
}
