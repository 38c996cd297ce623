// The service menu's XML test as a service technician starts it: "Intern" > "intern" > "xml"
// writes the client's first two nations, with their language and currency, as a record document
// into the log folder. The document is read back by libxml2 and apart from the producer:
// every declared property of a nation in the declared order, the values in their XML form (a rate
// with five decimals and an amount with four keep them, truth values as "true"/"false", under
// every locale), the currency written in full below the nation, each number-only reference
// pointing to an earlier record.

#include "app/program/tests/ProgrammStart.h"

#include "app/exchange/config/XMLRecordProducer.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "tests/XmlWerte.h"

#include <QtCore/QXmlStreamReader>

using namespace programmstart;

namespace {

// An element of the document as read back: name, attributes, text and children.
struct TElement {
    QString name;
    QHash<QString, QString> attr;
    QString text;
    std::vector<std::unique_ptr<TElement>> kinder;
    const TElement* kind(const QString& n) const
    {
        for (const auto& k : kinder)
            if (k->name == n)
                return k.get();
        return nullptr;
    }
    QStringList kinderNamen() const
    {
        QStringList r;
        for (const auto& k : kinder)
            r << k->name;
        return r;
    }
};

std::unique_ptr<TElement> Lesen(const QByteArray& xml, QString& fehler)
{
    QXmlStreamReader r(xml);
    std::unique_ptr<TElement> root;
    std::vector<TElement*> stapel;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            auto e = std::make_unique<TElement>();
            e->name = r.name().toString();
            for (const auto& a : r.attributes())
                e->attr.insert(a.name().toString(), a.value().toString());
            TElement* roh = e.get();
            if (stapel.empty())
                root = std::move(e);
            else
                stapel.back()->kinder.push_back(std::move(e));
            stapel.push_back(roh);
        } else if (t == QXmlStreamReader::EndElement)
            stapel.pop_back();
        else if (t == QXmlStreamReader::Characters && !r.isWhitespace() && !stapel.empty())
            stapel.back()->text += r.text();
    }
    if (r.hasError())
        fehler = r.errorString();
    return root;
}

QString Wert(const TElement* record, const QString& prop)
{
    const TElement* p = record ? record->kind(QStringLiteral("properties")) : nullptr;
    const TElement* w = p ? p->kind(prop) : nullptr;
    return w ? w->text : QStringLiteral("<fehlt>");
}

// Every record element in document order: full ones register their number, references must
// name one registered before.
void Nummern(const TElement& e, QSet<QString>& gesehen, int& verweise)
{
    if (e.name == QLatin1String("record")) {
        const QString luid = e.attr.value(QStringLiteral("LUID"));
        EXPECT_FALSE(luid.isEmpty());
        if (e.attr.contains(QStringLiteral("table"))) {
            EXPECT_FALSE(gesehen.contains(luid)) << "number " << luid.toStdString() << " given twice";
            gesehen.insert(luid);
        } else {
            ++verweise;
            EXPECT_TRUE(gesehen.contains(luid)) << "reference " << luid.toStdString() << " before its record";
            EXPECT_EQ(e.attr.size(), 1) << "a reference carries its number alone";
        }
    }
    for (const auto& k : e.kinder)
        Nummern(*k, gesehen, verweise);
}

} // namespace

class XMLTestDokument : public ErsterTag { };

TEST_F(XMLTestDokument, TheServiceMenusXmlTestWritesTheFirstTwoNationsWithTheirCurrencyInFull)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  // The first two nations as the table gives them, read apart.
                  struct TSoll {
                      int32_t id;
                      QString code, bezeichnung;
                      bool eu;
                      int32_t sprache, waehrung;
                  };
                  std::vector<TSoll> soll;
                  {
                      TNation n;
                      n.GetPB()->SetStatusFilter({4, 9});
                      for (n.GetPB()->First(); n.GetPB()->status() == 0 && soll.size() < 2; n.GetPB()->Next())
                          soll.push_back({n.fID, n.LCode().trimmed(), n.LBezeichnung().trimmed(), bool(n.fEU_Land), n.fSprache_ID, n.fWaehrung_ID});
                  }
                  ASSERT_EQ(soll.size(), 2u) << "the standard data bring nations";
                  // The first nation's currency gets a rate of five decimals and the nation an
                  // amount of four, as the master data take them.
                  TWaehrung w;
                  w.GetPB()->SetStatusFilter({4, 9});
                  w.GetPB()->First();
                  ASSERT_EQ(w.GetPB()->status(), 0) << "the standard data bring currencies";
                  if (soll[0].waehrung != 0) {
                      w.SetKeyID(soll[0].waehrung);
                      w.GetPB()->Curr();
                      ASSERT_EQ(w.GetPB()->status(), 0);
                  }
                  const QString waehrung = w.LBezeichnung().trimmed();
                  w.fAnkaufskurs = 1.08453;
                  BeginTransaction();
                  w.GetPB()->Update();
                  {
                      TNation n;
                      n.SetKeyID(soll[0].id);
                      n.GetPB()->Curr();
                      ASSERT_EQ(n.GetPB()->status(), 0);
                      n.fWaehrung_ID = w.fID;
                      n.fMax_Euro_Betrag = Currency::FromRaw(12345678); // 1234.5678
                      n.GetPB()->Update();
                  }
                  EndTransaction();
                  soll[0].waehrung = w.fID;

                  const QString datei = ImpExporterConfMKEnum::XMLTestDatei();
                  QFile::remove(datei);
                  QAction* eintrag = main.Aktion(QStringLiteral("xml"));
                  ASSERT_NE(eintrag, nullptr);
                  EXPECT_EQ(eintrag->text(), QStringLiteral("xml"));
                  ASSERT_TRUE(eintrag->isVisible() && eintrag->isEnabled()) << "the service mode shows the entry";
                  ui.services.ExpectMessage(QStringLiteral("Das XML-Dokument wurde in die Datei \"%1\" geschrieben").arg(QDir::toNativeSeparators(datei)), mrOk);
                  eintrag->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << "the message names the file";

                  QFile f(datei);
                  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
                  const QByteArray xml = f.readAll();
                  // libxml2 reads the file: the nations' codes, and the rate, as an outside reader finds them.
                  EXPECT_EQ(qktest::XmlWerte(datei, QStringLiteral("/records/record/properties/Code")), (QStringList {soll[0].code, soll[1].code}));
                  EXPECT_EQ(qktest::XmlWerte(datei, QStringLiteral("/records/record[1]/properties/Waehrung/record/properties/Ankaufskurs")),
                            QStringList {QStringLiteral("1.08453")});
                  QString fehler;
                  const std::unique_ptr<TElement> root = Lesen(xml, fehler);
                  ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();
                  ASSERT_TRUE(root);
                  ASSERT_EQ(root->kinder.size(), 2u) << "two nations, nothing else at the top";
                  // The declared properties: plain ones first, then the related records, each in the declared order.
                  const QStringList namen {QStringLiteral("Code"), QStringLiteral("Bezeichnung"), QStringLiteral("Interne_Zuordnung_Nr"),
                                           QStringLiteral("ISO_Code"), QStringLiteral("Int_Laendernummer"), QStringLiteral("EU_Land"),
                                           QStringLiteral("EURO_Land"), QStringLiteral("EU_Lieferschwelle"), QStringLiteral("Routing_Type"),
                                           QStringLiteral("Int_Telefonvorwahl"), QStringLiteral("Max_Euro_Betrag"), QStringLiteral("Aktiv"),
                                           QStringLiteral("Plz_zwingend_anlegen"), QStringLiteral("Sprache"), QStringLiteral("Waehrung")};
                  for (size_t i = 0; i < 2; ++i) {
                      SCOPED_TRACE(soll[i].code.toStdString());
                      const TElement& r = *root->kinder[i];
                      EXPECT_EQ(r.name, QStringLiteral("record"));
                      EXPECT_EQ(r.attr.value(QStringLiteral("table")), QStringLiteral("Nation"));
                      EXPECT_EQ(r.attr.value(QStringLiteral("op")), QStringLiteral("insert, update"));
                      const TElement* props = r.kind(QStringLiteral("properties"));
                      ASSERT_NE(props, nullptr);
                      EXPECT_EQ(props->kinderNamen(), namen);
                      EXPECT_EQ(Wert(&r, QStringLiteral("Code")), soll[i].code);
                      EXPECT_EQ(Wert(&r, QStringLiteral("Bezeichnung")), soll[i].bezeichnung);
                      EXPECT_EQ(Wert(&r, QStringLiteral("EU_Land")), soll[i].eu ? QStringLiteral("true") : QStringLiteral("false"));
                      // A language is written in full or, when written before, by its number.
                      const TElement* sprache = props->kind(QStringLiteral("Sprache"));
                      ASSERT_NE(sprache, nullptr);
                      EXPECT_EQ(sprache->kinder.size(), soll[i].sprache != 0 ? 1u : 0u);
                  }
                  const TElement& erste = *root->kinder[0];
                  EXPECT_EQ(Wert(&erste, QStringLiteral("Max_Euro_Betrag")), QStringLiteral("1234.5678"));
                  const TElement* wEl = erste.kind(QStringLiteral("properties"))->kind(QStringLiteral("Waehrung"));
                  ASSERT_NE(wEl, nullptr);
                  ASSERT_EQ(wEl->kinder.size(), 1u);
                  const TElement* wRec = wEl->kinder[0].get();
                  ASSERT_EQ(wRec->attr.value(QStringLiteral("table")), QStringLiteral("Waehrung")) << "the currency's first occurrence is written in full";
                  EXPECT_EQ(Wert(wRec, QStringLiteral("Bezeichnung")), waehrung);
                  EXPECT_EQ(Wert(wRec, QStringLiteral("Ankaufskurs")), QStringLiteral("1.08453"));
                  EXPECT_EQ(wRec->attr.value(QStringLiteral("op")), QStringLiteral("insert, update"));
                  // The second nation's currency: none, in full, or by number when it is the same.
                  const TElement* w2 = root->kinder[1]->kind(QStringLiteral("properties"))->kind(QStringLiteral("Waehrung"));
                  ASSERT_NE(w2, nullptr);
                  if (soll[1].waehrung == soll[0].waehrung) {
                      ASSERT_EQ(w2->kinder.size(), 1u);
                      EXPECT_EQ(w2->kinder[0]->attr.value(QStringLiteral("LUID")), wRec->attr.value(QStringLiteral("LUID")));
                  }
                  QSet<QString> gesehen;
                  int verweise = 0;
                  Nummern(*root, gesehen, verweise);
              }),
              0);
}
