/*
 * Ausfuehren builds the window, gives it the user and the first line number and runs it modally. A
 * confirmed click on the delete button reads both limits, collects the matching headers into a
 * plain list and then removes them from the highest line number down. Collecting and removing are
 * two separate passes, so no removal touches the cursor that is still reading. A removal that
 * fails is counted and the run goes on with the next header; the closing message shows both
 * counts.
 */
#include "app/booking/FBuchungszeilenLoeschen.h"

#include "app/services/QxrLib.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "base/records/SSMkAccPB.h"

#include <QtGui/QAction>
#include <QtGui/QIntValidator>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <climits>
#include <memory>
#include <vector>

namespace {

// Serves as preset of the upper field and as fallback when that field holds no number; it fits
// into int32_t, whose limit is 2147483647.
constexpr int32_t fBzlBisVorgabe = 999999999;

struct fBzlKopf {
    int32_t id;
    int32_t zeilennummer;
};

// The unprocessed headers of the user and fiscal year within the line range, in key order.
std::vector<fBzlKopf> fBzlKoepfe(int32_t jahrID, int32_t benutzerID, int32_t von, int32_t bis)
{
    std::vector<fBzlKopf> r;
    if (von > bis)
        return r;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    // Positions on the first possible key: unprocessed, this year, this user, line von, lowest ID.
    // The loop must test each key part again, because reading on runs into the keys of the next
    // user or year.
    h.SetKeyVerarbeitetBuchungsjahrIDBenutzerIDZeilennummerID(false, jahrID, benutzerID, von, 0);
    h.GetPB()->Get(9);
    while (h.GetPB()->status() == 0 && !h.fVerarbeitet && h.fBuchungsjahr_ID == jahrID && h.fBenutzer_ID == benutzerID
           && h.fZeilennummer <= bis) {
        r.push_back({int32_t(h.fID), int32_t(h.fZeilennummer)});
        h.GetPB()->Next();
    }
    return r;
}

// Removes one header with its lines and movements; on failure nothing of it is gone.
void fBzlEntfernen(int32_t id)
{
    // The abort undoes this header alone, and the exception goes on to the click handler, which
    // does the counting.
    BeginTransaction();
    try {
        TJournalHeader h;
        h.SetKeyID(id);
        h.GetPB()->Get(5);
        h.GetPB()->Remove();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

// Empty text, other text and numbers beyond int32_t such as 3000000000 all give vorgabe.
int32_t fBzlZahl(const QLineEdit* e, int32_t vorgabe)
{
    bool ok = false;
    const int32_t n = e->text().trimmed().toInt(&ok);
    return ok ? n : vorgabe;
}

} // namespace

TfmBuchungszeilenLoeschen::TfmBuchungszeilenLoeschen(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmBuchungszeilenLoeschen"));
    setWindowTitle(QStringLiteral("Buchungszeilen löschen"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const auto feld = [&](const char* name, const QString& caption, int row) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        auto* l = new QLabel(caption, this);
        l->setBuddy(e);
        grid->addWidget(l, row, 0);
        grid->addWidget(e, row, 1);
        return e;
    };
    edVonZeilenNr = feld("edVonZeilenNr", QStringLiteral("&Von Zeilennummer:"), 0);
    edBisZeilenNr = feld("edBisZeilenNr", QStringLiteral("&Bis Zeilennummer:"), 1);
    edUser = feld("edUser", QStringLiteral("Erfasst von:"), 2);
    edUser->setReadOnly(true);
    edUser->setFocusPolicy(Qt::NoFocus);
    for (QLineEdit* e : {edVonZeilenNr, edBisZeilenNr}) {
        // The validator limits typing to digits from 0 on, but a field can still be left empty;
        // fBzlZahl covers that case.
        e->setValidator(new QIntValidator(0, INT_MAX, e));
        e->setAlignment(Qt::AlignRight);
    }
    edVonZeilenNr->setText(QStringLiteral("1"));
    edBisZeilenNr->setText(QString::number(fBzlBisVorgabe));
    layout->addLayout(grid);
    auto* knoepfe = new QHBoxLayout;
    nbLoeschen = new QPushButton(QStringLiteral("&Löschen"), this);
    nbLoeschen->setObjectName(QStringLiteral("nbLoeschen"));
    nbLoeschen->setDefault(true);
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    knoepfe->addStretch();
    knoepfe->addWidget(nbLoeschen);
    knoepfe->addWidget(nbAbbrechen);
    layout->addLayout(knoepfe);
    miSchliessen = new QAction(QStringLiteral("&Schließen"), this);
    miSchliessen->setObjectName(QStringLiteral("miSchliessen"));
    miSchliessen->setShortcut(QKeySequence(Qt::Key_Escape));
    miSchliessen->setShortcutContext(Qt::WindowShortcut);
    // The shortcut works only because the action is added to the window; no menu shows it.
    addAction(miSchliessen);

    const auto schliessen = [this] { SetModalResult(mrCancel); };
    ConnectGuarded(nbLoeschen, &QPushButton::clicked, [this] { nbLoeschenClick(); });
    ConnectGuarded(nbAbbrechen, &QPushButton::clicked, schliessen);
    ConnectGuarded(miSchliessen, &QAction::triggered, schliessen);
}

void TfmBuchungszeilenLoeschen::FormShow()
{
    TFormBase::FormShow();
    edVonZeilenNr->setFocus();
    edVonZeilenNr->selectAll();
}

void TfmBuchungszeilenLoeschen::nbLoeschenClick()
{
    const int32_t von = fBzlZahl(edVonZeilenNr, 1);
    const int32_t bis = fBzlZahl(edBisZeilenNr, fBzlBisVorgabe);
    if (!QxrLib::FrageJaNein(QStringLiteral("Wollen sie wirklich alle erfassten Buchungen von Zeilennummer %1 bis %2 des Benutzers: %3 löschen?")
                                 .arg(von)
                                 .arg(bis)
                                 .arg(edUser->text())))
        return;
    // Reset after the confirmation, so a declined question keeps the counts of an earlier run.
    fGeloescht = 0;
    fNichtGeloescht = 0;
    // Without a current fiscal year no voucher can belong to it.
    const int32_t jahrID = AktBuchungsJahr ? int32_t(AktBuchungsJahr->fID) : 0;
    WaitStart();
    try {
        const std::vector<fBzlKopf> koepfe = jahrID != 0 ? fBzlKoepfe(jahrID, FBenutzer_ID, von, bis) : std::vector<fBzlKopf>();
        WaitInit(0, int32_t(koepfe.size()), QStringLiteral("Buchungen werden gelöscht..."));
        for (auto it = koepfe.rbegin(); it != koepfe.rend(); ++it) {
            WaitInfo(fGeloescht + fNichtGeloescht, QStringLiteral("%1 Zeilennummer: %2").arg(fGeloescht + fNichtGeloescht).arg(it->zeilennummer));
            try {
                fBzlEntfernen(it->id);
                ++fGeloescht;
            } catch (std::exception& e) {
                // Shows the first failure in full and only counts later ones, so a long run does
                // not stop at a message for each header.
                if (fNichtGeloescht == 0)
                    Application().ShowException(e);
                ++fNichtGeloescht;
            }
        }
    } catch (...) {
        // Reached by errors outside a single removal, such as a failed read; the wait display must
        // end before the exception leaves.
        WaitStop();
        throw;
    }
    WaitStop();
    VtlMessageBox(QStringLiteral("Es wurden %1 Buchungsvorgänge gelöscht. (%2 nicht)").arg(fGeloescht).arg(fNichtGeloescht),
                  QStringLiteral("Hinweis"), int(MB_OK | MB_ICONINFORMATION));
    // OK means that the run took place, even if nothing was found or some removals failed.
    SetModalResult(mrOk);
}

namespace FBuchungszeilenLoeschen {

bool Ausfuehren(int32_t benutzerID, const QString& benutzerName, int32_t vonZeilenNr)
{
    std::unique_ptr<TfmBuchungszeilenLoeschen> f(TFormBase::CreateForm<TfmBuchungszeilenLoeschen>());
    f->SBenutzer_ID(benutzerID);
    f->edUser->setText(benutzerName);
    // Zero or a negative number keeps the preset 1 of the constructor.
    if (vonZeilenNr > 0)
        f->edVonZeilenNr->setText(QString::number(vonZeilenNr));
    return f->ShowModal() == mrOk;
}

} // namespace FBuchungszeilenLoeschen
