/*
 * Asks for confirmation and then deletes the movements of the open client through TJournalHeader
 * inside one transaction. Two flags steer the modal dialog: Running marks a deletion in progress,
 * and Abbruch tells FormCloseQuery whether the dialog may close. The delete handler clears Abbruch
 * before it starts and sets it again afterwards, on failure too. CostTools links the dialog to a
 * main window command by entering it in the table of FMainFibuModulBefehle.
 */
#include "app/costtools/FKontoSucheStatus.h"

#include "app/kore/KoreBuchung.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/QxrLib.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"

#include "base/forms/UiServices.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

TfmKontoSucheStatus::TfmKontoSucheStatus(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmKontoSucheStatus"));
    SetCaption(QStringLiteral("Suchbegriffe erneuern"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    lbLoeschen = new QLabel(QStringLiteral("001"), this);
    lbLoeschen->setObjectName(QStringLiteral("lbLoeschen"));
    lbNeu = new QLabel(QStringLiteral("001"), this);
    lbNeu->setObjectName(QStringLiteral("lbNeu"));
    f->addRow(QStringLiteral("Löschen:"), lbLoeschen);
    f->addRow(QStringLiteral("Neu erstellen:"), lbNeu);
    auto* h = new QHBoxLayout;
    v->addLayout(h);
    nbAbbruch = new QPushButton(QStringLiteral("Abbruch"), this);
    nbAbbruch->setObjectName(QStringLiteral("nbAbbruch"));
    nbBewLoeschen = new QPushButton(QStringLiteral("Bewegungen löschen"), this);
    nbBewLoeschen->setObjectName(QStringLiteral("nbBewLoeschen"));
    h->addStretch();
    h->addWidget(nbAbbruch);
    h->addWidget(nbBewLoeschen);
    connect(nbAbbruch, &QPushButton::clicked, this, [this] { nbAbbruchClick(); });
    ConnectGuarded(nbBewLoeschen, &QPushButton::clicked, [this] { nbBewLoeschenClick(); });
}

// A call while the dialog is open just brings it to the front. When the unique_ptr destroys the
// dialog after ShowModal, the QPointer turns null by itself, so the next call builds a new one.
void TfmKontoSucheStatus::Zeigen()
{
    static QPointer<TfmKontoSucheStatus> offen;
    if (offen) {
        offen->activateWindow();
        return;
    }
    std::unique_ptr<TfmKontoSucheStatus> d(TFormBase::CreateForm<TfmKontoSucheStatus>());
    offen = d.get();
    d->Abbruch = true;
    d->Running = false;
    d->ShowModal();
}

void TfmKontoSucheStatus::nbBewLoeschenClick()
{
    // One click would wipe the client: the question names it, and No is the default.
    const QString mandant = firmenStamm ? firmenStamm->LName_1().trimmed() : QString();
    if (!QxrLib::FrageJaNeinVorgabeNein(QStringLiteral("Sollen wirklich ALLE Bewegungsdaten (Journal, Kontobewegungen, Kore-Bewegungen, "
                                                       "Offene Posten, Zahlungsverkehr und UVAs) des Mandanten \"%1\" gelöscht werden?")
                                            .arg(mandant)))
        return;
    // From here on FormCloseQuery refuses to close the dialog, so it outlives the deletion that
    // runs in its handler.
    Abbruch = false;
    Running = true;
    nbBewLoeschen->setEnabled(false);
    TBusyCursorScope sanduhr;
    sanduhr.Set();
    bool fertig = false;
    try {
        // All tables in one transaction: a failure leaves every movement in place.
        Kore::InTransaktion([] {
            TJournalHeader h;
            h.BewegungenLoeschen();
        });
        fertig = true;
    } catch (...) {
        // Without these resets a failed run would leave a dialog that can neither be closed nor
        // used again. The rethrow passes the error on to the guarded connection.
        Abbruch = true;
        Running = false;
        nbBewLoeschen->setEnabled(true);
        throw;
    }
    nbBewLoeschen->setEnabled(true);
    Running = false;
    if (fertig && Abbruch) {
        // "Abbruch" pressed meanwhile: the dialog closes now that the removal has ended.
        SetModalResult(mrCancel);
        return;
    }
    // Closing is allowed again, but the dialog stays open so that the user sees the result in the
    // caption.
    Abbruch = true;
    SetCaption(Caption() + QStringLiteral(" Fertig"));
}

void TfmKontoSucheStatus::nbAbbruchClick()
{
    // During a run the press is only noted. nbBewLoeschenClick reads the flag after the
    // transaction, so pressing the button does not undo the deletion.
    Abbruch = true;
    if (!Running)
        SetModalResult(mrCancel);
}

void TfmKontoSucheStatus::FormCloseQuery(bool& canClose) { canClose = Abbruch; }

namespace CostTools {

void BewegungenLoeschenInstallieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miBewegungenLoesche"), [](TfmMainFibu*) { TfmKontoSucheStatus::Zeigen(); });
}

void BewegungenLoeschenEntfernen() { FMainFibuModulBefehle().remove(QStringLiteral("miBewegungenLoesche")); }

} // namespace CostTools
