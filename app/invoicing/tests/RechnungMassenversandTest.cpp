// The options of one invoicing message of the mass mailing on a client database: which text slot
// a document takes (supplier, delivery note, order confirmation, offer, fee note, credit note,
// invoice), the text read in the message's language with German as the fallback and the offer's
// head text reworded, the document names and the file-name placeholders.

#include "app/invoicing/RechnungMassenversand.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/posting/tests/EAFixture.h"
#include "datamodel/records/DMandantKlTexte.h"
#include "datamodel/services/UebersetzungMgr.h"

#include "tests/MitGlobalerDatenbank.h"

namespace {

// Builds documents in memory, wraps each in the options of a message and checks which text slot,
// wording, document name and file name come out. Only the texts, their dunning kind and the
// translations are written by these helpers; the document itself is never stored. The options take
// the kind from the document, the sign from Saldo, the language from the message, and delivery
// note or order from flags set after construction. The last fixture adds translations in the
// global database and sends the message through the print options of a run.
class RechnungMassenversandOptionen : public EAFixture {
protected:
    // A document of the kind on the customer, dated 5 March 2024, numbered nr, not stored.
    void beleg(TEAOPHeader& h, TFakturierungArt art, const char* nr)
    {
        h.Init();
        h.SArt_Nr(art);
        h.SKontoart_Nr(kaKundenkonto);
        h.fKonto_ID = kundeKto;
        h.fBelegart_ID = rechnungArt;
        h.SNummer(QString::fromLatin1(nr));
        h.SDatum(datum(2024, 3, 5));
    }
    // Reads the account into k by its ID, with the key set before Curr. The status check reports a
    // failed read here, before it can show up as a wrong slot or name.
    void konto(TKonto& k, int32_t id)
    {
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKonto_ID(id);
        k.GetPB()->Curr();
        EXPECT_EQ(k.GetPB()->status(), 0);
    }
    // Stores one text under slot, language and kind of text; the slot goes into the dunning level.
    void text(int16_t slot, const char* sprache, TMahntextArt art, const char* t)
    {
        // The first text creates the dunning kind and later ones share its ID, so a test without
        // texts stores none.
        if (mahnart == 0)
            mahnart = qktest::MandantTestDb::Insert<TBaseMahnart>([](TBaseMahnart& m) {
                          m.fCode = 1;
                          m.fFuer_Kunde = true;
                      })->fID;
        qktest::MandantTestDb::Insert<TBaseMahnungText>([&](TBaseMahnungText& r) {
            r.fMahnart_ID = mahnart;
            r.fMahnstufe = slot;
            r.SSprache_Code(QString::fromLatin1(sprache));
            r.SMahntext_Art_Nr(art);
            r.SText_Unf(QString::fromUtf8(t));
        });
    }
    // 0 means not created yet. GoogleTest builds a new fixture for each test, so no ID is carried
    // into the next one.
    int32_t mahnart = 0;
};

TEST_F(RechnungMassenversandOptionen, EachDocumentTakesTheTextSlotAndTheNameOfItsKind)
{
    struct Fall {
        const char* was;
        TFakturierungArt art;
        bool lieferant, lieferschein, auftrag, angebotsOptionen, honorar;
        const char* saldo;
        int16_t slot;
        const char* name;
    };
    // The sign counts only for customer invoices: -0.01 is already a credit note in slot 991, zero
    // is still an invoice, and an offer of -5 stays in 990. The supplier's row has both a delivery
    // flag and a negative balance and yet takes 994; only its name follows the delivery flag.
    const Fall faelle[] = {
        {"invoice", faRechnung, false, false, false, false, false, "12.00", 994, "Rechnung"},
        {"invoice of zero", faRechnung, false, false, false, false, false, "0", 994, "Rechnung"},
        {"credit note", faRechnung, false, false, false, false, false, "-0.01", 991, "Gutschrift"},
        {"fee note", faRechnung, false, false, false, false, true, "12.00", 993, "Honorarnote"},
        {"offer", faAngebot, false, false, false, true, false, "12.00", 990, "Angebot"},
        {"negative offer", faAngebot, false, false, false, true, false, "-5", 990, "Angebot"},
        {"template", faVorlage, false, false, false, false, false, "12.00", 994, "Vorlage"},
        {"delivery note", faRechnung, false, true, false, false, false, "12.00", 992, "Lieferschein"},
        {"order confirmation", faRechnung, false, false, true, false, false, "12.00", 989, "Auftragsbestätigung"},
        {"supplier's credit note", faRechnung, true, true, false, false, false, "-3", 994, "Lieferschein"},
    };
    TKonto kunde, lieferant;
    konto(kunde, kundeKto);
    konto(lieferant, kundeKto);
    // Both variables hold the same customer's record; the kind is changed in this copy only and
    // not written back.
    lieferant.SKontoart_Nr(kaLieferantenkonto);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        TEAOPHeader h;
        beleg(h, f.art, "R1");
        std::unique_ptr<TMassMessageCustomOptionsRechnung_Base> o;
        // The case picks the class, not the document's kind. The template runs through the invoice
        // class too, so the name Vorlage has to come from the document. No message is needed for
        // slot and name.
        if (f.angebotsOptionen)
            o = std::make_unique<TMassMessageCustomOptionsRechnung_Angebot>(nullptr, f.lieferant ? lieferant : kunde, &h);
        else
            o = std::make_unique<TMassMessageCustomOptionsRechnung_Rechnung>(nullptr, f.lieferant ? lieferant : kunde, &h);
        o->IstLieferschein = f.lieferschein;
        o->IstAuftrag = f.auftrag;
        o->Saldo = Currency::FromString(QString::fromLatin1(f.saldo));
        EXPECT_EQ(o->TextSlot(f.honorar), f.slot);
        // The fee flag is an argument of TextSlot alone, so Dokumentname cannot know of it and the
        // table's Honorarnote is not compared.
        if (!f.honorar)
            EXPECT_EQ(o->Dokumentname(), QString::fromUtf8(f.name));
        EXPECT_EQ(o->ZusatzDruckModus(), f.lieferschein ? zdmLieferschein : f.auftrag ? zdmAuftrag : zdmKeiner);
    }
}

TEST_F(RechnungMassenversandOptionen, TextsFallBackToGermanAndAnOffersHeadSpeaksOfTheOffer)
{
    // Slot 994 gets a head in both languages, a subject in German only and no foot, one for each
    // outcome of the lookup.
    text(994, "D", maKopf, "Unsere Rechnung");
    text(994, "E", maKopf, "Our invoice");
    text(994, "D", maEMailBetreff, "Rechnung %OPNUMMER%");
    text(990, "D", maKopf, "Ihre Rechnung, Rechn. und Rech: RECHNUNGSBETRAG, RECHN., RECH");
    text(990, "D", maEMailPDF, "Anbei die Rechnung");
    TKonto kunde;
    konto(kunde, kundeKto);
    TEAOPHeader h;
    beleg(h, faRechnung, "R1");
    TMassMessenger mm;
    // msg is built on the list of mm, so mm is declared first and destroyed after it.
    TMassMessage msg(&mm.Messages());
    msg.Sprache_Sprache = QStringLiteral("E");
    TMassMessageCustomOptionsRechnung_Rechnung o(&msg, kunde, &h);
    o.Saldo = Currency(12);
    EXPECT_EQ(o.Text(maKopf, false), QStringLiteral("Our invoice"));
    EXPECT_EQ(o.Text(maEMailBetreff, false), QStringLiteral("Rechnung %OPNUMMER%")) << "missing in English: the German text";
    EXPECT_EQ(o.Text(maFuss, false), QString()) << "missing in both: empty";
    // The language is changed under the living options object: it has to be read from the message
    // on each call, not once at construction.
    msg.Sprache_Sprache = QStringLiteral("D");
    EXPECT_EQ(o.Text(maKopf, false), QStringLiteral("Unsere Rechnung")) << "the cached text is not taken for another language";

    TEAOPHeader a;
    beleg(a, faAngebot, "A1");
    TMassMessageCustomOptionsRechnung_Angebot angebot(&msg, kunde, &a);
    // Case and full stops are kept, and RECHNUNGSBETRAG turns into ANGEBOTSBETRAG. With plain
    // replacement the long words must come before the short ones: Rech taken first would make
    // Angebotnung out of Rechnung.
    const QString kopf = QStringLiteral("Ihre Angebot, Angebot. und Angebot: ANGEBOTSBETRAG, ANGEBOT., ANGEBOT");
    EXPECT_EQ(angebot.Rechnung_Kopftext(), kopf);
    EXPECT_EQ(angebot.Rechnung_Kopftext(), kopf) << "read again from the cache, reworded alike";
    EXPECT_EQ(angebot.Text(maEMailPDF, false), QStringLiteral("Anbei die Rechnung")) << "the body keeps its wording";
}

TEST_F(RechnungMassenversandOptionen, FileNamePlaceholdersTakeTheDocumentsValuesSafeForTheFolder)
{
    TKonto kunde;
    konto(kunde, kundeKto);
    TEAOPHeader h;
    // The slash would open a folder and Windows allows no colon in a file name; each becomes one
    // underscore.
    beleg(h, faRechnung, "R/24:7");
    TMassMessageCustomOptionsRechnung_Rechnung o(nullptr, kunde, &h);
    o.Saldo = Currency::FromString(QStringLiteral("-1"));
    // Case does not matter in a placeholder. With the balance of -1, %ART3% gives Gutschrift while
    // %OP_ART% remains AR. In the last row the unknown %ART% and the pattern's own slashes stay,
    // as only inserted values are cleaned.
    const struct {
        const char* muster;
        const char* ergebnis;
    } faelle[] = {
        {"%NUMMER%", "R_24_7"},
        {"%OPNUMMER%-%OP_NUMMER%", "R_24_7-R_24_7"},
        {"%OPDATUM% %OP_DATUM%", "05.03.2024 05.03.2024"},
        {"%OP_DATUM2%", "20240305"},
        {"%OP_ART%", "AR"},
        {"%ART3% %nummer%", "Gutschrift R_24_7"},
        {"/ablage/%ART%/%NUMMER%.pdf", "/ablage/%ART%/R_24_7.pdf"},
    };
    for (const auto& f : faelle) {
        QString name = QString::fromLatin1(f.muster);
        // The pattern is replaced in place, so each case starts with a fresh string.
        o.UpdateDateiname(name);
        EXPECT_EQ(name, QString::fromUtf8(f.ergebnis)) << f.muster;
    }
    EXPECT_EQ(o.GetDruckDokumentname(), QStringLiteral("Gutschrift 05.03.2024 R_24_7"));
    EXPECT_EQ(o.GetValue(0), QStringLiteral("05.03.2024"));
    // This value is no file name and keeps the number as entered, unlike the print name two checks
    // above.
    EXPECT_EQ(o.GetValue(1), QStringLiteral("AR R/24:7"));
}

// The document name a run gives each message (the PDF's title and the archive's name) is in the
// addressee's language with the date written as that language writes it.
class RechnungMassenversandSprache : public qktest::MitGlobalerDatenbank<RechnungMassenversandOptionen> {
protected:
    void TearDown() override
    {
        // The translation manager is global and outlives the test. Its cache is emptied before the
        // base takes its set-up down, so that no later test reads these translations.
        glbUebersetzungMgr().ClearUebersetzungCache();
        qktest::MitGlobalerDatenbank<RechnungMassenversandOptionen>::TearDown();
    }
    // Stores a text and its translation as two rows. The second refers to the first by ID, so the
    // source row goes in first.
    static void uebersetzung(const char* text, const char* sprache, const char* nach)
    {
        DFibuKl::TUebersetzungVon v;
        v.Init();
        v.fisRichText = false;
        v.InitCode(false);
        v.SText(QString::fromUtf8(text));
        v.GetPB()->Insert();
        DFibuKl::TUebersetzungNach n;
        n.Init();
        n.fUebersetzungVon_ID = v.fID;
        n.SSprache_Sprache(QString::fromLatin1(sprache));
        n.SText_Unf(QString::fromUtf8(nach));
        n.GetPB()->Insert();
    }
};

TEST_F(RechnungMassenversandSprache, TheRunsDocumentNameIsInTheAddresseesLanguageAndDateFormat)
{
    // Something cached before these rows existed would hide them.
    glbUebersetzungMgr().ClearUebersetzungCache();
    uebersetzung("Rechnung", "E", "Invoice");
    uebersetzung("Gutschrift", "E", "Credit note");
    // The date's form is itself looked up as a translation: month first, with the slash in place
    // of the pattern's dots, so 5 March 2024 becomes 03/05/2024.
    uebersetzung("Datumsformat", "E", "mm.dd.yyyy");
    uebersetzung("Datumstrenner", "E", "/");
    TKonto kunde;
    konto(kunde, kundeKto);
    struct Fall {
        const char* sprache;
        const char* saldo;
        const char* name;
    };
    const Fall faelle[] = {
        {"E", "12.00", "Invoice 03/05/2024"},
        {"E", "-12.00", "Credit note 03/05/2024"},
        {"D", "12.00", "Rechnung 05.03.2024"},
        {"F", "12.00", "Rechnung 05.03.2024"}, // no translations: the German name and date
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.sprache);
        TEAOPHeader h;
        beleg(h, faRechnung, "R1");
        TMassMessenger mm;
        TMassMessage msg(&mm.Messages());
        msg.Sprache_Sprache = QString::fromLatin1(f.sprache);
        auto o = std::make_unique<TMassMessageCustomOptionsRechnung_Rechnung>(&msg, kunde, &h);
        // The balance is set before the options move into the message, because o is empty
        // afterwards.
        o->Saldo = Currency::FromString(QString::fromLatin1(f.saldo));
        msg.SetCustomOptions(std::move(o));
        TMassMessengerRechnungCustomPrintOptions lauf;
        // ErmittleDokumentname is not handed the message, so UpdateTo has to come first and make
        // it known to lauf.
        lauf.UpdateTo(&msg, nullptr, nullptr);
        // name starts empty and is only filled; datei goes in as a pattern and comes back as the
        // file name.
        QString name, datei = QStringLiteral("%NUMMER%");
        lauf.ErmittleDokumentname(nullptr, 121, name, datei);
        // Unlike GetDruckDokumentname, this name ends with the date and leaves the number out.
        EXPECT_EQ(name, QString::fromUtf8(f.name));
        EXPECT_EQ(datei, QStringLiteral("R1")) << "the file name's placeholders as before";
    }
}

} // namespace
