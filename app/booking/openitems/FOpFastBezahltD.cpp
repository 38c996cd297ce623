/*
 * Asks a question with four possible answers and hands the chosen one back as the modal result.
 * The constructor builds the read-only text and a row of buttons; the caller fills in the text
 * through SetText. A click and a key both end in SetModalResult with the same kOpFastBezahlt
 * constants, so a further answer needs a button in the constructor and an entry in FormShortCut.
 */
#include "app/booking/openitems/FOpFastBezahltD.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfmOpFastBezahltD::TfmOpFastBezahltD(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmOpFastBezahltD"));
    SetCaption(QStringLiteral("Frage"));
    auto* root = new QVBoxLayout(this);
    edText = new QPlainTextEdit(this);
    edText->setObjectName(QStringLiteral("edText"));
    edText->setReadOnly(true);
    edText->setFrameShape(QFrame::NoFrame);
    // Without a focus policy the text cannot take the keyboard, so the focus stays with the
    // buttons.
    edText->setFocusPolicy(Qt::NoFocus);
    root->addWidget(edText, 1);
    auto* knoepfe = new QHBoxLayout;
    auto knopf = [&](const QString& text, const char* name, int ergebnis) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        knoepfe->addWidget(b);
        // ergebnis is captured by value because the click comes after the constructor's local
        // variables are gone.
        connect(b, &QPushButton::clicked, this, [this, ergebnis] { SetModalResult(TModalResult(ergebnis)); });
        return b;
    };
    nbJa = knopf(QStringLiteral("&Ja"), "nbJa", kOpFastBezahltJa);
    nbNein = knopf(QStringLiteral("&Nein"), "nbNein", kOpFastBezahltNein);
    nbSofortFaellig = knopf(QStringLiteral("Nein + &Sofort fällig"), "nbSofortFaellig", kOpFastBezahltSofortFaellig);
    nbAbbrechen = knopf(QStringLiteral("&Abbrechen"), "nbAbbrechen", kOpFastBezahltAbbrechen);
    nbJa->setDefault(true);
    root->addLayout(knoepfe);
    resize(460, 200);
}

TfmOpFastBezahltD::~TfmOpFastBezahltD() = default;

void TfmOpFastBezahltD::SetText(const QString& text) { edText->setPlainText(text); }

bool TfmOpFastBezahltD::FormShortCut(QKeyEvent* key)
{
    // The capital letters answer; Esc cancels, Enter takes the default.
    const QString t = key->text();
    struct {
        QChar c;
        int ergebnis;
    } const tasten[] = {{u'J', kOpFastBezahltJa}, {u'N', kOpFastBezahltNein}, {u'S', kOpFastBezahltSofortFaellig},
                        {u'A', kOpFastBezahltAbbrechen}};
    // The comparison is case-sensitive on the typed text: "J" answers Ja, while "j" matches no
    // entry and goes on to the base class.
    for (const auto& k : tasten)
        if (t == QString(k.c)) {
            SetModalResult(TModalResult(k.ergebnis));
            return true;
        }
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        SetModalResult(TModalResult(kOpFastBezahltAbbrechen));
        return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
        SetModalResult(TModalResult(kOpFastBezahltJa));
        return true;
    }
    return TFormBase::FormShortCut(key);
}
