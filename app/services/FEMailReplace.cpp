#include "app/services/FEMailReplace.h"

#include "app/services/QxrLib.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"

#include <QtCore/QScopeGuard>

#include <QtGui/QAction>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfmEMailReplace::TfmEMailReplace(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmEMailReplace"));
    auto* layout = new QVBoxLayout(this);
    auto* felder = new QFormLayout;
    edEMail = new QLineEdit(this);
    edEMail->setObjectName(QStringLiteral("edEMail"));
    felder->addRow(QStringLiteral("Suchen:"), edEMail);
    edNeu = new QLineEdit(this);
    edNeu->setObjectName(QStringLiteral("edNeu"));
    felder->addRow(QStringLiteral("Ersetzen:"), edNeu);
    lvTreffer = new QListWidget(this);
    lvTreffer->setObjectName(QStringLiteral("lvTreffer"));
    lvTreffer->setFocusPolicy(Qt::NoFocus);
    felder->addRow(lvTreffer);
    layout->addLayout(felder);
    auto* knoepfe = new QHBoxLayout;
    const auto knopf = [this, knoepfe](const char* name, const QString& text) {
        auto* k = new QPushButton(text, this);
        k->setObjectName(QString::fromLatin1(name));
        knoepfe->addWidget(k);
        return k;
    };
    nbErsetzen = knopf("nbErsetzen", QStringLiteral("Ersetzen"));
    nbLoeschen = knopf("nbLoeschen", QStringLiteral("Löschen"));
    nbLoeschenGeloescht = knopf("nbLoeschenGeloescht", QStringLiteral("Löschen u. Ansp. auf gelöscht setzen"));
    knoepfe->addStretch();
    nbCancel = knopf("nbCancel", QStringLiteral("Schließen"));
    layout->addLayout(knoepfe);

    miErsetzen = new QAction(QStringLiteral("Ersetzen"), this);
    miErsetzen->setObjectName(QStringLiteral("miErsetzen"));
    miErsetzen->setShortcut(QKeySequence(Qt::Key_F12));
    miAbbrechen = new QAction(QStringLiteral("&Schließen"), this);
    miAbbrechen->setObjectName(QStringLiteral("miAbbrechen"));
    miAbbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {miErsetzen, miAbbrechen}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    ConnectGuarded(edEMail, &QLineEdit::textChanged, [this] {
        if (fAntirekurs == 0)
            ListeAktualisieren();
    });
    ConnectGuarded(edNeu, &QLineEdit::textChanged, [this] {
        if (fAntirekurs == 0)
            KnoepfeAktualisieren();
    });
    ConnectGuarded(nbErsetzen, &QPushButton::clicked, [this] { nbErsetzenClick(); });
    ConnectGuarded(miErsetzen, &QAction::triggered, [this] {
        if (nbErsetzen->isEnabled())
            nbErsetzenClick();
    });
    ConnectGuarded(nbLoeschen, &QPushButton::clicked, [this] { nbLoeschenClick(false); });
    ConnectGuarded(nbLoeschenGeloescht, &QPushButton::clicked, [this] { nbLoeschenClick(true); });
    const auto schliessen = [this] { SetModalResult(mrCancel); };
    ConnectGuarded(nbCancel, &QPushButton::clicked, schliessen);
    ConnectGuarded(miAbbrechen, &QAction::triggered, schliessen);
    resize(640, 360);
}

void TfmEMailReplace::Create()
{
    TFormBaseDetail::Create();
    SetCaption(QStringLiteral("E-Mail Adressen ersetzen oder löschen"));
}

void TfmEMailReplace::FormShow()
{
    TFormBaseDetail::FormShow();
    Laden();
    edEMail->setFocus();
}

void TfmEMailReplace::Laden()
{
    {
        WaitStart();
        const auto ende = qScopeGuard([] { WaitStop(); });
        WaitInit(0, 0, QStringLiteral("Daten einlesen..."));
        fEngine.Refresh();
    }
    ListeAktualisieren();
}

void TfmEMailReplace::ListeAktualisieren()
{
    lvTreffer->setUpdatesEnabled(false);
    lvTreffer->clear();
    const QString eMail = edEMail->text().trimmed();
    if (!eMail.isEmpty() && fEngine.HasEMail(eMail))
        for (const TEMailReplaceItm* itm : fEngine.GetListByEMail(eMail))
            lvTreffer->addItem(itm->FInfo);
    lvTreffer->setUpdatesEnabled(true);
    KnoepfeAktualisieren();
}

void TfmEMailReplace::KnoepfeAktualisieren()
{
    nbLoeschen->setEnabled(lvTreffer->count() > 0);
    nbErsetzen->setEnabled(nbLoeschen->isEnabled() && !edNeu->text().trimmed().isEmpty());
}

bool TfmEMailReplace::ersetzen(const QString& alt, const QString& neu, bool ansprechpartnerGeloescht)
{
    const QString frage = neu.isEmpty()
        ? QStringLiteral("Die E-Mail-Adresse %1 an %2 Stellen löschen?").arg(alt).arg(lvTreffer->count())
        : QStringLiteral("Die E-Mail-Adresse %1 an %2 Stellen durch %3 ersetzen?").arg(alt).arg(lvTreffer->count()).arg(neu);
    if (!QxrLib::FrageJaNein(frage))
        return false;
    // Read again also after an error, so the list shows what is stored.
    const auto neuLesen = qScopeGuard([this] { Laden(); });
    fEngine.ReplaceEMailWith(alt, neu, ansprechpartnerGeloescht);
    return true;
}

void TfmEMailReplace::nbErsetzenClick()
{
    const QString alt = edEMail->text().trimmed();
    const QString neu = edNeu->text().trimmed();
    if (alt.isEmpty() || neu.isEmpty() || lvTreffer->count() == 0 || alt == neu)
        return;
    // The new address searched, so the list shows its places once the client is read again.
    ++fAntirekurs;
    const auto zurueck = qScopeGuard([this] { --fAntirekurs; });
    if (!ersetzen(alt, neu, false))
        return;
    edEMail->setText(neu);
    edNeu->clear();
    ListeAktualisieren();
}

void TfmEMailReplace::nbLoeschenClick(bool ansprechpartnerGeloescht)
{
    const QString alt = edEMail->text().trimmed();
    if (alt.isEmpty() || lvTreffer->count() == 0)
        return;
    ++fAntirekurs;
    const auto zurueck = qScopeGuard([this] { --fAntirekurs; });
    if (!ersetzen(alt, QString(), ansprechpartnerGeloescht))
        return;
    edEMail->clear();
    ListeAktualisieren();
}

namespace FEMailReplace {

void Anzeigen()
{
    auto* d = TFormBase::CreateForm<TfmEMailReplace>();
    struct Weg {
        TfmEMailReplace* d;
        ~Weg() { delete d; }
    } weg {d};
    d->ShowModal();
}

} // namespace FEMailReplace
