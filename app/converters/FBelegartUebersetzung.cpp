#include "app/converters/FBelegartUebersetzung.h"

#include "base/utils/IniFiles.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtGui/QAction>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

const QString kDatei = QStringLiteral("VtlImpBel.ini");
const QString kAbschnitt = QStringLiteral("Default");

} // namespace

TfmBelegartUebersetzung::TfmBelegartUebersetzung(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmBelegartUebersetzung"));
    setWindowTitle(QStringLiteral("Belegart Übersetzung"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("von"), this), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("auf:"), this), 0, 1);
    QLineEdit** felder[] = {&edVon1, &edAuf1, &edVon2, &edAuf2, &edVon3, &edAuf3};
    const char* namen[] = {"edVon1", "edAuf1", "edVon2", "edAuf2", "edVon3", "edAuf3"};
    for (int i = 0; i < 6; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(namen[i]));
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
            }
        });
        layout->addWidget(e, 1 + i / 2, i % 2);
        *felder[i] = e;
    }
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    layout->addWidget(nbOk, 4, 0);
    layout->addWidget(nbCancel, 4, 1);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    // The pop-up menu's two commands with their keys.
    auto* ok = new QAction(QStringLiteral("OK"), this);
    ok->setShortcut(Qt::Key_F12);
    auto* abbrechen = new QAction(QStringLiteral("Abbrechen"), this);
    abbrechen->setShortcut(Qt::Key_Escape);
    addAction(ok);
    addAction(abbrechen);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    ConnectGuarded(ok, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(abbrechen, &QAction::triggered, [this] { DoCancel(); });
    SetMode(dmChange);
    Load();
}

std::vector<std::pair<QLineEdit*, QString>> TfmBelegartUebersetzung::felder() const
{
    return {{edVon1, QStringLiteral("Von1")}, {edAuf1, QStringLiteral("Auf1")}, {edVon2, QStringLiteral("Von2")},
            {edAuf2, QStringLiteral("Auf2")}, {edVon3, QStringLiteral("Von3")}, {edAuf3, QStringLiteral("Auf3")}};
}

void TfmBelegartUebersetzung::Load()
{
    const std::unique_ptr<TIniFile> ini = CreateProgIni(kDatei);
    for (const auto& [e, k] : felder())
        e->setText(ini->ReadString(kAbschnitt, k, QString()));
}

void TfmBelegartUebersetzung::Save()
{
    TFormBaseDetail::Save();
    const std::unique_ptr<TIniFile> ini = CreateProgIni(kDatei);
    for (const auto& [e, k] : felder())
        ini->WriteString(kAbschnitt, k, e->text());
}

std::vector<std::pair<QString, QString>> TfmBelegartUebersetzung::Paare()
{
    const std::unique_ptr<TIniFile> ini = CreateProgIni(kDatei);
    std::vector<std::pair<QString, QString>> r;
    for (int i = 1; i <= 3; ++i)
        r.emplace_back(ini->ReadString(kAbschnitt, QStringLiteral("Von%1").arg(i), QString()),
                       ini->ReadString(kAbschnitt, QStringLiteral("Auf%1").arg(i), QString()));
    return r;
}

QString TfmBelegartUebersetzung::Uebersetzen(const std::vector<std::pair<QString, QString>>& paare, const QString& belegart)
{
    for (const auto& [von, auf] : paare)
        if (!von.isEmpty() && von == belegart)
            return auf;
    return belegart;
}
