/*
 * Builds and runs the small modal question that stands between the booking window and the posting
 * run. ZahlungseingangBestaetigen creates the form, centres it and turns the modal result into a
 * bool, so a caller needs no knowledge of the form. The button, the Escape key and the window's
 * default button all end in DoOk or DoCancel of the base form.
 */
#include "app/statements/FZahlungseingangDlg.h"

#include "app/statements/FZahlungseingangBuchen.h"

#include "base/forms/Application.h"

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

TfmZahlungseingangDlg::TfmZahlungseingangDlg(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmZahlungseingangDlg"));
    SetCaption(QStringLiteral("Fehler"));
    auto* layout = new QVBoxLayout(this);
    // The first line names the two pictures of the rows that wait for a decision.
    auto* erste = new QHBoxLayout;
    erste->setSpacing(4);
    // Both pictures go through the mapping from status to picture index that the booking window's
    // header offers, so text and list stay in step when a picture changes.
    const auto bild = [this](TFibuUmsatzStatus s) {
        auto* l = new QLabel(this);
        l->setPixmap(ZahlungseingangStatusBild(ZahlungseingangStatusBildIndex(s)));
        return l;
    };
    erste->addWidget(new QLabel(QStringLiteral("Alle Zeilen mit den Symbolen"), this));
    erste->addWidget(bild(fusMultiOPOKCheck));
    erste->addWidget(new QLabel(QStringLiteral("und"), this));
    erste->addWidget(bild(fusUnknown));
    erste->addWidget(new QLabel(QStringLiteral("müssen einzeln bestätigt"), this));
    erste->addStretch();
    layout->addLayout(erste);
    // The narrow literals hold umlauts as UTF-8 bytes, hence fromUtf8.
    for (const char* zeile : {"werden, bevor sie automatisch verbucht werden können!",
                              "Doppelklicken Sie dazu die jeweilige Zeile oder betätigen Sie",
                              "den Button \"Freigeben\" bzw. \"Nicht buchen\".",
                              "Mit \"OK\" werden alle freigegebenen Buchungen verbucht."})
        layout->addWidget(new QLabel(QString::fromUtf8(zeile), this));
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    nbOK = new QPushButton(QStringLiteral("OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbOK->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(nbOK);
    knoepfe->addWidget(nbCancel);
    layout->addLayout(knoepfe);
    // The action has to be added to the form, or its shortcut would not fire.
    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WindowShortcut);
    addAction(esc);
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(esc, &QAction::triggered, [this] { DoCancel(); });
    activeControls->activeAtChange = nbOK;
    // Comes last: the size hint counts the widgets laid out so far.
    setFixedSize(sizeHint());
}

void TfmZahlungseingangDlg::FormShow()
{
    TFormBaseDetail::FormShow();
    fMode = dmView;
}

bool ZahlungseingangBestaetigen()
{
    std::unique_ptr<TfmZahlungseingangDlg> f(TFormBase::CreateForm<TfmZahlungseingangDlg>());
    // For a main window centred at (500, 400) and a form of 300 x 200, rect().center() is (149,
    // 99), so the form moves to (351, 301).
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
    return f->ShowModal() == mrOk;
}
