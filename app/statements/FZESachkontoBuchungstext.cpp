/*
 * Edits one booking text and offers two ways to fill it: the button copies Vorschlag, and Page Up
 * opens the movements of the account Ktonr. The caller sets both fields and finds the result in
 * edBuchungstext. VorlageTextVorschlag works on strings alone and needs no form.
 */
#include "app/statements/FZESachkontoBuchungstext.h"

#include "app/statements/FZahlungseingangSachkonto.h"

#include "app/services/DialogKnoepfe.h"

#include "base/forms/Application.h"

#include <QtGui/QAction>
#include <QtGui/QFont>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfmZESachkontoBuchungstext::TfmZESachkontoBuchungstext(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmZESachkontoBuchungstext"));
    SetCaption(QStringLiteral("Automatische Bankbuchung - Buchungstext"));
    auto* layout = new QVBoxLayout(this);
    edBuchungstext = new QPlainTextEdit(this);
    edBuchungstext->setObjectName(QStringLiteral("edBuchungstext"));
    QFont f = edBuchungstext->font();
    f.setBold(true);
    edBuchungstext->setFont(f);
    // Tab moves on to the next control instead of putting a tab character into the text.
    edBuchungstext->setTabChangesFocus(true);
    layout->addWidget(edBuchungstext);
    nbVorschlag = new QPushButton(QStringLiteral("aus Verwendungszweck übernehmen"), this);
    nbVorschlag->setObjectName(QStringLiteral("nbVorschlag"));
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(nbVorschlag);
    zeile->addStretch();
    layout->addLayout(zeile);
    const TOkAbbrechen knoepfe = OkAbbrechenAnfuegen(this, layout);
    nbOk = knoepfe.nbOk;
    nbCancel = knoepfe.nbCancel;
    knoepfe.miOk->setText(QStringLiteral("OK"));
    knoepfe.miCancel->setText(QStringLiteral("Abbrechen"));
    ConnectGuarded(nbVorschlag, &QPushButton::clicked, [this] {
        // Vorschlag is read at the click, so it may be set at any time after construction.
        edBuchungstext->setPlainText(Vorschlag);
        edBuchungstext->selectAll();
        edBuchungstext->setFocus(Qt::OtherFocusReason);
    });
    auto* miListe = new QAction(QStringLiteral("Liste Buchungen..."), this);
    miListe->setObjectName(QStringLiteral("miListeBuchungen"));
    miListe->setShortcut(QKeySequence(Qt::Key_PageUp));
    miListe->setShortcutContext(Qt::WindowShortcut);
    addAction(miListe);
    ConnectGuarded(miListe, &QAction::triggered, [this] { listeBuchungen(); });
    activeControls->activeAtChange = edBuchungstext;
    resize(520, 220);
}

void TfmZESachkontoBuchungstext::FormShow()
{
    TFormBaseDetail::FormShow();
    fMode = dmChange;
    edBuchungstext->setFocus(Qt::OtherFocusReason);
    // With the whole text marked, the first key typed replaces it.
    edBuchungstext->selectAll();
}

void TfmZESachkontoBuchungstext::listeBuchungen()
{
    QString text;
    // On false the text typed so far stays as it is.
    if (ZEKontoblattAuswahl(Ktonr, QApplication::focusWidget(), text))
        edBuchungstext->setPlainText(text);
}

QString VorlageTextVorschlag(const QString& verwendungszweck)
{
    QString t = verwendungszweck;
    // The purpose lines are joined by CR LF or by LF alone.
    for (int i = 0; i < 3; ++i) {
        // Each pass halves a run of breaks, rounding up: 8 become 4, then 2, then 1, while 9 end
        // as 2.
        t.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n"));
        t.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    }
    // CR LF is tested first; a test for LF alone would leave a stray CR behind.
    if (t.endsWith(QStringLiteral("\r\n")))
        t.chop(2);
    else if (t.endsWith(u'\n'))
        t.chop(1);
    return t;
}
