#include "app/converters/FDatevOptionen.h"

#include "datamodel/services/PropCollector.h"

#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfmVtlImportConverter_DATEV_KNE::TfmVtlImportConverter_DATEV_KNE(QWidget* owner)
    : TFormBase(owner), pcAll(std::make_unique<TPropCollector>(QStringLiteral("VtlImportDATEV"), false))
{
    setObjectName(QStringLiteral("fmVtlImportConverter_DATEV_KNE"));
    setWindowTitle(QStringLiteral("Optionen"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    const auto edit = [&](QLineEdit*& e, const char* name, const char* caption, const char* vorgabe = "") {
        e = new QLineEdit(QString::fromUtf8(vorgabe), this);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromUtf8(caption), e);
        pcAll->Add(QString::fromLatin1(name), [e] { return e->text(); }, [e](const QString& v) { e->setText(v); }, 1);
    };
    edit(edBelegart, "edBelegart", "Belegart KA:");
    edit(edBelegartER, "edBelegartER", "Belegart ER:");
    edit(edBelegartAR, "edBelegartAR", "Belegart AR:");
    edit(edBelegartBA, "edBelegartBA", "Belegart BA:");
    edit(edSachkontoLen, "edSachkontoLen", "Sachkonto x-Stellig:");
    edit(edKundeKontokreis, "edKundeKontokreis", "Kunden KtoKreis:");
    edit(edBAKonten, "edBAKonten", "BA Konten:");
    edit(edKAKonten, "edKAKonten", "KA Konten:");
    edit(edEBKonten, "edEBKonten", "EB Konten:");
    edit(edggNstb, "edggNstb", "ggKto nStb Konten:");
    edit(edFilterKOnten, "edFilterKOnten", "Filter Konten:");
    edit(ed19Prozent, "ed19Prozent", "19%", "19");
    edit(ed7Prozent, "ed7Prozent", "7%", "7");
    edit(edKassaKonto, "edKassaKonto", "Gegenkto w. leer:");
    edit(edBelegnummerFeld, "edBelegnummerFeld", "Belegnummer aus Feld (KNE):", "3");
    edKassaKonto->setVisible(false);
    form->labelForField(edKassaKonto)->setVisible(false);
    edSachkontoLen->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\s*[0-9]*")), edSachkontoLen));
    for (QLineEdit* e : {edBelegart, edBelegartER, edBelegartAR, edBelegartBA, edKundeKontokreis})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper())
                e->setText(t.toUpper());
        });
    const auto box = [&](QCheckBox*& c, const char* name, const char* caption) {
        c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        layout->addWidget(c);
        pcAll->Add(QString::fromLatin1(name), [c] { return c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); },
                   [c](const QString& v) { c->setChecked(v == QLatin1String("1")); }, 1);
    };
    box(cbAllFiles, "cbAllFiles", "Alle Dateien");
    box(cbSteuerschluesselIgnorieren, "cbSteuerschluesselIgnorieren", "Steuerschlüssel ignorieren");
    box(cbKeineFuehrendeNull, "cbKeineFuehrendeNull", "führende Nullen bei Konten ignorieren");
    box(cbSachkontoSteuerInit, "cbSachkontoSteuerInit", "Sachkonten Seuerbar Init");
    auto* knoepfe = new QHBoxLayout;
    nbOK = new QPushButton(QStringLiteral("OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbOK->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addStretch();
    knoepfe->addWidget(nbOK);
    knoepfe->addWidget(nbCancel);
    layout->addLayout(knoepfe);
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
}

TfmVtlImportConverter_DATEV_KNE::~TfmVtlImportConverter_DATEV_KNE() = default;

void TfmVtlImportConverter_DATEV_KNE::Laden()
{
    pcAll->Load({1});
    edSachkontoLen->setText(edSachkontoLen->text().trimmed());
}

void TfmVtlImportConverter_DATEV_KNE::Speichern() { pcAll->Save({1}); }

bool InKommaListe(const QString& liste, const QString& konto)
{
    const QString k = konto.trimmed();
    if (k.isEmpty())
        return false;
    for (const QString& teil : liste.split(u','))
        if (teil.trimmed() == k)
            return true;
    return false;
}
