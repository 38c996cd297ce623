#include "app/services/FEMailReplace.h"

#include "app/services/QxrLib.h"

#include "base/forms/UiServices.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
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
    felder->addRow(QStringLiteral("E-Mail-Adresse:"), edEMail);
    lvTreffer = new QListWidget(this);
    lvTreffer->setObjectName(QStringLiteral("lvTreffer"));
    lvTreffer->setFocusPolicy(Qt::NoFocus);
    felder->addRow(QStringLiteral("Gefunden in:"), lvTreffer);
    edNeu = new QLineEdit(this);
    edNeu->setObjectName(QStringLiteral("edNeu"));
    felder->addRow(QStringLiteral("Ersetzen durch:"), edNeu);
    cbGeloescht = new QCheckBox(QStringLiteral("Ansprechpartner als gelöscht markieren"), this);
    cbGeloescht->setObjectName(QStringLiteral("cbGeloescht"));
    felder->addRow(QString(), cbGeloescht);
    layout->addLayout(felder);
    auto* knoepfe = new QHBoxLayout;
    nbErsetzen = new QPushButton(QStringLiteral("&Ersetzen"), this);
    nbErsetzen->setObjectName(QStringLiteral("nbErsetzen"));
    nbCancel = new QPushButton(QStringLiteral("&Schließen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addStretch();
    knoepfe->addWidget(nbErsetzen);
    knoepfe->addWidget(nbCancel);
    layout->addLayout(knoepfe);

    miErsetzen = new QAction(QStringLiteral("Ersetzen"), this);
    miErsetzen->setObjectName(QStringLiteral("miErsetzen"));
    miErsetzen->setShortcut(QKeySequence(Qt::Key_F12));
    miAbbrechen = new QAction(QStringLiteral("Abbrechen"), this);
    miAbbrechen->setObjectName(QStringLiteral("miAbbrechen"));
    miAbbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {miErsetzen, miAbbrechen}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    ConnectGuarded(edEMail, &QLineEdit::textChanged, [this] { ListeAktualisieren(); });
    ConnectGuarded(nbErsetzen, &QPushButton::clicked, [this] { nbErsetzenClick(); });
    ConnectGuarded(miErsetzen, &QAction::triggered, [this] {
        if (nbErsetzen->isEnabled())
            nbErsetzenClick();
    });
    const auto schliessen = [this] { SetModalResult(mrCancel); };
    ConnectGuarded(nbCancel, &QPushButton::clicked, schliessen);
    ConnectGuarded(miAbbrechen, &QAction::triggered, schliessen);
    resize(560, 360);
}

void TfmEMailReplace::Create()
{
    TFormBaseDetail::Create();
    SetCaption(QStringLiteral("E-Mail-Adresse ersetzen/löschen"));
}

void TfmEMailReplace::FormShow()
{
    TFormBaseDetail::FormShow();
    fEngine.Refresh();
    ListeAktualisieren();
    edEMail->setFocus();
}

void TfmEMailReplace::ListeAktualisieren()
{
    lvTreffer->clear();
    const QString eMail = edEMail->text().trimmed();
    if (!eMail.isEmpty())
        for (const TEMailReplaceItm* itm : fEngine.GetListByEMail(eMail))
            lvTreffer->addItem(itm->FInfo);
    nbErsetzen->setEnabled(lvTreffer->count() > 0);
}

void TfmEMailReplace::nbErsetzenClick()
{
    const QString alt = edEMail->text().trimmed();
    const QString neu = edNeu->text().trimmed();
    if (alt.isEmpty() || lvTreffer->count() == 0 || alt == neu)
        return;
    const QString frage = neu.isEmpty()
        ? QStringLiteral("Die E-Mail-Adresse %1 an %2 Stellen löschen?").arg(alt).arg(lvTreffer->count())
        : QStringLiteral("Die E-Mail-Adresse %1 an %2 Stellen durch %3 ersetzen?").arg(alt).arg(lvTreffer->count()).arg(neu);
    if (!QxrLib::FrageJaNein(frage))
        return;
    // Read again also after an error, so the list shows what is stored.
    const auto neuLesen = [this] {
        fEngine.Refresh();
        ListeAktualisieren();
    };
    try {
        fEngine.ReplaceEMailWith(alt, neu, cbGeloescht->isChecked());
    } catch (...) {
        neuLesen();
        throw;
    }
    neuLesen();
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
