#include "app/assets/forms/AfaFormsInstallieren.h"

#include "app/assets/forms/AfaDruck.h"
#include "app/assets/forms/FAFAKategorie.h"
#include "app/assets/forms/FAfaUmbuchenBuchungsjahr.h"
#include "app/assets/forms/FAnlageGruppe.h"
#include "app/assets/forms/FAnlagegutB2.h"
#include "app/mainwindow/FMainFibu.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/FBaseBrowse.h"
#include "base/forms/FBaseDetail.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include <QtGui/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>

namespace {
const QString kVerwalten = QStringLiteral("miAnlagenbuchhaltungAnlagegueterverwalten");
const QString kKategorien = QStringLiteral("miAnlagenbuchhaltungStammdatenKategorien");
const QString kGruppen = QStringLiteral("miAnlagegruppen");
}

namespace AfaFenster {

void Installieren()
{
    FMainFibuModulBefehle().insert(kVerwalten, [](TfmMainFibu* main) { AnlagegueterVerwalten(main); });
    FMainFibuModulBefehle().insert(kKategorien, [](TfmMainFibu* main) {
        TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmAFAKategorieB>(), main);
    });
    // Without a parent the list shows the roots of the four hierarchies.
    FMainFibuModulBefehle().insert(kGruppen, [](TfmMainFibu* main) {
        if (auto* b = qobject_cast<TfmAnlageGruppeB*>(TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmAnlageGruppeB>(), main)))
            b->InitFilter();
    });
    // The category list's quick search takes the typed text as the code.
    RegisterSpeedSelectKey(TFormClass::Of<TfmAFAKategorieB>(),
                           [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseAFAKategorie::MakeKeyCode(k, key, t.trimmed().toInt()); });
    // The asset-account list opens at a typed asset account, else at its start.
    RegisterSpeedSelectKey(TFormClass::Of<TfmAFASachkontoB>(), AfaSachkontoKey);
    AfaDruck::Installieren();
}

int32_t SachkontoZuNummer(const QString& nr)
{
    if (nr.trimmed().isEmpty())
        return 0;
    TBaseSachkonto s;
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseSachkonto::MakeKeyKontonummer(k, key, nr.trimmed().toUpper());
    s.GetPB()->SetKeyNo(k);
    s.GetPB()->keyBuffer() = key;
    s.GetPB()->SetStatusFilter({4, 9});
    s.GetPB()->Curr();
    if (s.GetPB()->status() != 0)
        throw EValidationViolation(QStringLiteral("Sachkonto ") + nr.trimmed() + QStringLiteral(" nicht gefunden!"));
    return s.fID;
}

bool AnlagenVorhanden()
{
    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.GetPB()->First();
    return a.GetPB()->status() == 0;
}

void Entfernen()
{
    FMainFibuModulBefehle().remove(kVerwalten);
    FMainFibuModulBefehle().remove(kKategorien);
    FMainFibuModulBefehle().remove(kGruppen);
    AfaDruck::Entfernen();
}

void OkAbbrechen(TFormBaseDetail* f, QBoxLayout* layout, const QString& okText, QPushButton*& ok, QPushButton*& abbrechen,
                 std::initializer_list<QPushButton*> weitere)
{
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    ok = new QPushButton(okText, f);
    ok->setObjectName(QStringLiteral("nbOK"));
    ok->setDefault(true);
    abbrechen = new QPushButton(QStringLiteral("Abbrechen"), f);
    abbrechen->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    for (QPushButton* b : weitere)
        knoepfe->addWidget(b);
    layout->addLayout(knoepfe);
    auto* esc = new QAction(f);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    esc->setShortcutContext(Qt::WindowShortcut);
    f->addAction(esc);
    f->ConnectGuarded(ok, &QPushButton::clicked, [f] { f->DoOk(); });
    f->ConnectGuarded(abbrechen, &QPushButton::clicked, [f] { f->DoCancel(); });
    f->ConnectGuarded(esc, &QAction::triggered, [f] { f->DoCancel(); });
}

} // namespace AfaFenster
