/*
 * Builds the surroundings in which form tests run: account and customer records, detail and browse
 * forms over them, and a fixture that creates a dictionary and real data files in a temporary
 * folder for each test. Forms and table infos reach the dictionary through the global g_exDict, so
 * they depend on SetUp having run. Some helpers use the files through the record classes; those
 * for another user call the engine directly under a second client id, so that their changes come
 * from outside the forms under test.
 */
#include "ExampleForms.h"

#include <QtWidgets/QHeaderView>

#include <cstring>

// Set by SetUp and null again after TearDown; the table infos hold its address and so follow each
// test's new dictionary.
TDictionary* g_exDict = nullptr;

namespace {
TTableInfo tiExKonto{QStringLiteral("ExKonto"), {}, &g_exDict};
TTableInfo tiExKunde{QStringLiteral("ExKunde"), {}, &g_exDict};
}

QK_DEFINE_CLASS_EX(TExKunde, "ExampleForms", [](auto& m) {
    m.SetTableInfo(&tiExKunde);
    m.SetRowSize(sizeof(ExKundeRow));
    m.AddProp(QStringLiteral("Nummer"), GetTypeInfoPP(tikLongint), QK_GETORD(TExKunde, GetNummer),
              QK_SETORD(TExKunde, SetNummer), int32_t(offsetof(ExKundeRow, Nummer)));
    m.AddProp(QStringLiteral("Anrede"), GetTypeInfoPP(tikByte), QK_GETORD(TExKunde, GetAnrede),
              QK_SETORD(TExKunde, SetAnrede), int32_t(offsetof(ExKundeRow, Anrede)));
    m.AddProp(QStringLiteral("KontoRel"), TExKonto::StaticClass()->ClassInfo(), QK_GETOBJ(TExKunde, GetKontoRel),
              QK_SETOBJ(TExKunde, TExKonto, SetKontoRel));
})

TExKonto* TExKunde::GetKontoRel()
{
    // The account record is created once and reused. Each call puts the customer's current Konto
    // into it and reads by key 0, so a pointer from an earlier call shows the new account too.
    if (!fKontoRel) {
        fKontoRel = std::make_unique<TExKonto>();
        fKontoRel->SetDictionary(GetDictionary());
    }
    fKontoRel->d.Nummer = d.Konto;
    fKontoRel->Reload(0);
    return fKontoRel.get();
}

QK_DEFINE_CLASS_EX(TExKonto, "ExampleForms", [](auto& m) {
    m.SetTableInfo(&tiExKonto);
    m.SetRowSize(sizeof(ExKontoRow));
    // read through relations of other records
    m.AddProp(QStringLiteral("Name"), GetTypeInfoPP(tikString), QK_GETSTR(TExKonto, Name), nullptr);
    m.AddProp(QStringLiteral("Ort"), GetTypeInfoPP(tikString), QK_GETSTR(TExKonto, Ort), nullptr);
    // For formulas over the rows (colour rules).
    m.AddProp(QStringLiteral("KontoNr"), GetTypeInfoPP(tikInteger), QK_GETORD(TExKonto, KontoNr), nullptr);
})

void TExKonto::Set(int32_t nr, const QString& name, const QString& ort)
{
    d.Nummer = nr;
    // The limits 30 and 20 are the field sizes given to the dictionary in SetUp and have to change
    // together with them.
    StrToChar(name, d.Name, 30);
    StrToChar(ort, d.Ort, 20);
}

TExKontoDetail::TExKontoDetail(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmKontoDetail"));
    setWindowTitle(QStringLiteral("Konto"));
    auto* form = new QFormLayout(pnClient);
    edNummer = new QLineEdit(pnClient);
    edNummer->setObjectName(QStringLiteral("edNummer"));
    edName = new QLineEdit(pnClient);
    edName->setObjectName(QStringLiteral("edName"));
    edOrt = new QLineEdit(pnClient);
    edOrt->setObjectName(QStringLiteral("edOrt"));
    auto label = [&](const QString& text, QLineEdit* buddy) {
        auto* l = new QLabel(text, pnClient);
        l->setBuddy(buddy);
        form->addRow(l, buddy);
    };
    label(QStringLiteral("&Nummer:"), edNummer);
    label(QStringLiteral("N&ame:"), edName);
    label(QStringLiteral("&Ort:"), edOrt);
    dsDataSource->SetDictionary(g_exDict);
    dsDataSource->SetRecClass(TExKonto::StaticClass());
    dsDataSource->boundCtrls().Bind(edNummer, QStringLiteral("Nummer"));
    dsDataSource->boundCtrls().Bind(edName, QStringLiteral("Name"));
    dsDataSource->boundCtrls().Bind(edOrt, QStringLiteral("Ort"));
    // A new account starts at its number; a change starts at the name, as the number is a key that
    // cannot be modified.
    activeControls->activeAtNew = edNummer;
    activeControls->activeAtChange = edName;
    // textEdited fires for typing but not for setText, so filling the edits from code does not
    // mark the form as changed.
    for (QLineEdit* e : {edNummer, edName, edOrt})
        connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    resize(380, 200);
}

TExKundeDetail::TExKundeDetail(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmKundeDetail"));
    setWindowTitle(QStringLiteral("Kunde"));
    dsDataSource->SetDictionary(g_exDict);
    dsDataSource->SetRecClass(TExKunde::StaticClass());
    // Returns the control with its own type, so one statement can create it, link it and store it
    // in a typed member.
    auto bind = [this](auto* control, const char* field, const char* name) {
        control->setObjectName(QString::fromLatin1(name));
        control->Data()->SetDataSource(dsDataSource);
        control->Data()->SetFieldName(QString::fromLatin1(field));
        return control;
    };
    auto* page = new QVBoxLayout(pnClient);
    page->setContentsMargins(0, 0, 0, 0);
    pcKunde = new QTabWidget(pnClient);
    pcKunde->setObjectName(QStringLiteral("pcKunde"));
    page->addWidget(pcKunde);

    auto* tsAllgemein = new QWidget;
    tsAllgemein->setObjectName(QStringLiteral("tsAllgemein"));
    auto* grid = new QFormLayout(tsAllgemein);
    grid->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The field argument goes into the grid when the control sits inside a wrapper: the account
    // number shares its cell with the name label, yet the caption's shortcut still leads to the
    // number.
    auto row = [&](const QString& caption, QWidget* control, QWidget* field = nullptr) {
        auto* l = new QLabel(caption, tsAllgemein);
        l->setBuddy(control);
        grid->addRow(l, field ? field : control);
    };
    edNummer = bind(new TMkOverEdit(tsAllgemein), "Nummer", "edNummer");
    edNummer->SetAutoIncrement(true);
    edNummer->setMaximumWidth(110);
    row(QStringLiteral("&Nummer:"), edNummer);
    rgAnrede = bind(new TMkRadioGroup(QString(), tsAllgemein), "Anrede", "rgAnrede");
    rgAnrede->SetColumns(3);
    rgAnrede->SetItems({QStringLiteral("Herr"), QStringLiteral("Frau"), QStringLiteral("Firma")});
    rgAnrede->defaultItemIndex = 2;
    row(QStringLiteral("An&rede:"), rgAnrede);
    edName = bind(new TMkEdit(tsAllgemein), "Name", "edName");
    row(QStringLiteral("N&ame:"), edName);
    auto* konto = new QWidget(tsAllgemein);
    auto* kontoRow = new QHBoxLayout(konto);
    kontoRow->setContentsMargins(0, 0, 0, 0);
    edKonto = bind(new TMkNumericEdit(konto), "Konto", "edKonto");
    edKonto->SetDecimalLen(0);
    edKonto->setMaximumWidth(110);
    lbKontoName = new TMkLabel(konto);
    lbKontoName->setObjectName(QStringLiteral("lbKontoName"));
    lbKontoName->Data()->SetDataSource(dsDataSource);
    // The path runs through GetKontoRel to the account's Name property, so the label shows text
    // from the account's row, not the customer's.
    lbKontoName->Data()->SetPropName(QStringLiteral("KontoRel.Name"));
    kontoRow->addWidget(edKonto);
    kontoRow->addWidget(lbKontoName, 1);
    row(QStringLiteral("&Konto:"), edKonto, konto);
    edEintritt = bind(new TMkDateEditEx(tsAllgemein), "Eintritt", "edEintritt");
    edEintritt->SetEmptyDate(true);
    edEintritt->setMaximumWidth(130);
    row(QStringLiteral("Kunde &seit:"), edEintritt);
    edZeit = bind(new TMkTimeEdit(tsAllgemein), "Zeit", "edZeit");
    edZeit->SetEmptyTime(true);
    edZeit->setMaximumWidth(70);
    row(QStringLiteral("Letzter Kon&takt:"), edZeit);
    edKreditlimit = bind(new TMkNumericEdit(tsAllgemein), "Kreditlimit", "edKreditlimit");
    edKreditlimit->SetPunctuated(true);
    edKreditlimit->setMaximumWidth(130);
    edKreditlimit->defaultValue = 5000;
    row(QStringLiteral("Kredit&limit (EUR):"), edKreditlimit);
    cbAktiv = bind(new TMkCheckBox(QStringLiteral("Kunde ist a&ktiv"), tsAllgemein), "Aktiv", "cbAktiv");
    cbAktiv->defaultChecked = true;
    grid->addRow(QString(), cbAktiv);
    gbVersand = new TMkGroupBox(QStringLiteral("Versand der Belege"), tsAllgemein);
    gbVersand->setObjectName(QStringLiteral("gbVersand"));
    auto* versand = new QHBoxLayout(gbVersand);
    // Both buttons are linked to the one field Versand and differ in checkedAt: 1 for post, 2 for
    // e-mail, which carries the default.
    rbPost = bind(new TMkRadioButton(QStringLiteral("&Post"), gbVersand), "Versand", "rbPost");
    rbPost->checkedAt = 1;
    rbMail = bind(new TMkRadioButton(QStringLiteral("&E-Mail"), gbVersand), "Versand", "rbMail");
    rbMail->checkedAt = 2;
    rbMail->defaultChecked = true;
    versand->addWidget(rbPost);
    versand->addWidget(rbMail);
    versand->addStretch(1);
    grid->addRow(QString(), gbVersand);
    edUngebunden = new QLineEdit(tsAllgemein);
    edUngebunden->setObjectName(QStringLiteral("edUngebunden"));
    edUngebunden->setPlaceholderText(QStringLiteral("nur zur Information, wird nicht gespeichert"));
    row(QStringLiteral("Suchbegriff:"), edUngebunden);
    pcKunde->addTab(tsAllgemein, QStringLiteral("&Allgemein"));

    auto* tsNotiz = new QWidget;
    tsNotiz->setObjectName(QStringLiteral("tsNotiz"));
    auto* notiz = new QVBoxLayout(tsNotiz);
    meNotiz = bind(new TMkMemo(tsNotiz), "Notiz", "meNotiz");
    notiz->addWidget(meNotiz);
    pcKunde->addTab(tsNotiz, QStringLiteral("N&otiz"));

    activeControls->activeAtNew = edName;
    activeControls->activeAtChange = edName;
    // Has to follow addTab, because the first page has no parent until then and a search from
    // pnClient would miss its edits.
    for (QLineEdit* e : pnClient->findChildren<QLineEdit*>())
        connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    // textChanged also fires when code fills the memo, so the focus is used to tell typing from
    // loading.
    connect(meNotiz, &QPlainTextEdit::textChanged, this, [this] {
        if (meNotiz->hasFocus())
            SetDirtyData(true);
    });
    resize(460, 440);
}

TExKontoBrowse::TExKontoBrowse(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmKontoBrowse"));
    setWindowTitle(QStringLiteral("Konten"));
    dsDataSource->SetDictionary(g_exDict);
    dsDataSource->SetRecClass(TExKonto::StaticClass());
    lvData->AddColumn(QStringLiteral("Nummer"), 70, taRightJustify, QStringLiteral("Nummer"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Name"), 180, taLeftJustify, QStringLiteral("Name"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ort"), 120, taLeftJustify, QStringLiteral("Ort"), dsDataSource);
    lvData->Loaded();
    resize(560, 320);
}

void TExKontoBrowse::Select(int32_t nummer)
{
    TExKonto k;
    k.d.Nummer = nummer;
    // The key buffer below is built for key 0, so the list must run by that key before it is
    // aligned.
    if (GetKeyNo() != 0)
        SetIndex(0);
    lvData->AlignList(0, k.ExtractToKeyBuffer(0));
    DoAdjustButtons();
}

int32_t TExKontoBrowse::SelectedNummer()
{
    auto* k = static_cast<TExKonto*>(lvData->GetSelectedRec());
    return k ? k->d.Nummer : -1;
}

// Reports the records the list's scroller holds, in their order there, whereas CountKonten walks
// the file itself.
std::vector<int32_t> TExKontoBrowse::Numbers()
{
    std::vector<int32_t> v;
    for (int i = 0; i < lvData->Scroll()->GetRecordCount(); ++i)
        v.push_back(int32_t(static_cast<TExKonto*>(lvData->Scroll()->GetRecord(i))->d.Nummer));
    return v;
}

TExMainForm::TExMainForm(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmMain"));
    auto* area = new QMdiArea(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(area);
    SetMdiClient(area);
    resize(1000, 700);
}

// The position counts from 1, so it is a field's offset plus one; members not set here stay zero.
TKeySpec Seg(uint16_t pos, uint16_t len, uint16_t flags, uint8_t type)
{
    TKeySpec k{};
    k.KeyPos = pos;
    k.KeyLen = len;
    k.KeyFlags = flags;
    k.KeyType = type;
    return k;
}

// Needs ExKonto and its key 0 in the dictionary already, because the relation refers to both. The
// table is described for the dictionary first, then the file is created with matching keys.
void CreateKundeTable(TDictionary* dict)
{
    TTable* t = dict->AddTable(new TTable(2, QStringLiteral("ExKunde"), QStringLiteral("Kunde.dat")));
    struct F {
        const char* name;
        uint8_t type;
        size_t offset;
        int16_t size;
    };
    const F fields[] = {
        {"Nummer", 15, offsetof(ExKundeRow, Nummer), 4},         {"Name", 0, offsetof(ExKundeRow, Name), 30},
        {"Anrede", 14, offsetof(ExKundeRow, Anrede), 1},         {"Konto", 1, offsetof(ExKundeRow, Konto), 4},
        {"Eintritt", 3, offsetof(ExKundeRow, Eintritt), 4},      {"Zeit", 4, offsetof(ExKundeRow, Zeit), 4},
        {"Kreditlimit", 19, offsetof(ExKundeRow, Kreditlimit), 8}, {"Aktiv", 7, offsetof(ExKundeRow, Aktiv), 1},
        {"Versand", 14, offsetof(ExKundeRow, Versand), 1},       {"Notiz", 0, offsetof(ExKundeRow, Notiz), 120},
    };
    int16_t id = 20;
    // Ids run from 20 to 29 and so stay clear of the account's 1 to 3; Kreditlimit, the one field
    // of type 19, gets 2 as its last argument.
    for (const F& f : fields)
        t->AddField(new TField(id++, QString::fromLatin1(f.name), f.type, int16_t(f.offset), f.size, f.type == 19 ? 2 : 0));
    auto* k0 = new TIndex(t, 0, QStringLiteral("Nummer"), 0x00);  // unique, not modifiable
    k0->AddSegment(t->GetFieldByName(QStringLiteral("Nummer")));
    t->AddIndex(k0);
    auto* k1 = new TIndex(t, 1, QStringLiteral("Name"), 0x03);  // duplicates, modifiable
    k1->AddSegment(t->GetFieldByName(QStringLiteral("Name")), 0x20);
    t->AddIndex(k1);
    auto* k2 = new TIndex(t, 2, QStringLiteral("Konto"), 0x03);  // duplicates, modifiable
    k2->AddSegment(t->GetFieldByName(QStringLiteral("Konto")));
    t->AddIndex(k2);
    // every customer has an account
    TTable* konto = dict->GetTableByName(QStringLiteral("ExKonto"));
    dict->AddRelation(new TRelate(3, QStringLiteral("KontoRel"), konto, konto->GetIndexByNo(0), t, k2, rkN1, drRestrict));
    TExKunde::StaticClass()->GetTable();
    TFileSpec spec{};
    spec.RecordLen = sizeof(ExKundeRow);
    spec.PageSize = 4096;
    spec.Indices = 3;
    // These entries repeat the dictionary's indexes for the engine, in the same order and with the
    // same types: the number is type 15 in both.
    spec.KeyBuff[0] = Seg(1, 4, 0x100, 15);
    spec.KeyBuff[1] = Seg(5, 30, 0x503, 0);
    spec.KeyBuff[2] = Seg(uint16_t(offsetof(ExKundeRow, Konto) + 1), 4, 0x103, 1);
    ASSERT_EQ(0, CreateFile(dict->fLocation + QStringLiteral("Kunde.dat"), spec, -1));
}

// The order matters: the message services are replaced before a form can appear, the dictionary
// comes before its tables, the accounts before the customers that relate to them, and the main
// form is created last.
void ExampleFormsTest::SetUp()
{
    m_previous = SetUiServices(&ui);
    folder = std::make_unique<qktest::TempFolder>();
    dict = TDictionary::CreateEmpty(QStringLiteral("Beispiel"), folder->path(), 0);
    g_exDict = dict;
    TTable* t = dict->AddTable(new TTable(1, QStringLiteral("ExKonto"), QStringLiteral("Konto.dat")));
    auto* fNr = new TField(1, QStringLiteral("Nummer"), 1, 0, 4);
    auto* fName = new TField(2, QStringLiteral("Name"), 0, 4, 30);
    auto* fOrt = new TField(3, QStringLiteral("Ort"), 0, 34, 20);
    for (TField* f : {fNr, fName, fOrt})
        t->AddField(f);
    auto* k0 = new TIndex(t, 0, QStringLiteral("Nummer"), 0x00);  // unique, not modifiable
    k0->AddSegment(fNr);
    t->AddIndex(k0);
    auto* k1 = new TIndex(t, 1, QStringLiteral("Name"), 0x03);  // duplicates, modifiable
    k1->AddSegment(fName, 0x20);
    t->AddIndex(k1);
    // The number as second segment keeps the key unique when accounts share a place: Ulm with 1
    // and Ulm with 2 are two keys.
    auto* k2 = new TIndex(t, 2, QStringLiteral("Ort"), 0x02);  // unique, modifiable
    k2->AddSegment(fOrt);
    k2->AddSegment(fNr);
    t->AddIndex(k2);
    TExKonto::StaticClass()->GetTable();
    TFileSpec spec{};
    spec.RecordLen = sizeof(ExKontoRow);
    spec.PageSize = 4096;
    spec.Indices = 3;
    spec.KeyBuff[0] = Seg(1, 4, 0x100, 1);
    spec.KeyBuff[1] = Seg(5, 30, 0x503, 0);
    // This entry and the next form the third key together; Ort lies at offset 34 and so starts at
    // position 35.
    spec.KeyBuff[2] = Seg(35, 20, 0x112, 0);
    spec.KeyBuff[3] = Seg(1, 4, 0x102, 1);
    ASSERT_EQ(0, CreateFile(dict->fLocation + QStringLiteral("Konto.dat"), spec, -1));
    CreateKundeTable(dict);
    mainForm = TFormBase::CreateForm<TExMainForm>();
    Application().SetMainForm(mainForm);
    mainForm->Show();
}

// The checks run first, while the test's services and any transaction left open still exist. They
// use EXPECT, which does not leave the function, so the clean-up below runs even when one fails.
void ExampleFormsTest::TearDown()
{
    EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
    EXPECT_EQ(ui.Pending(), 0) << "dialogs expected but not shown";
    EXPECT_EQ(TransactionCount(), 0);
    Application().SetMainForm(nullptr);
    delete mainForm;
    // Objects given to deleteLater are destroyed here, while the dictionary they may refer to
    // still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AbortAnyTransaction();
    AbortAnySnapshot();
    // The table infos are static and outlive the test, so what they hold of this dictionary is
    // dropped before it is deleted.
    tiExKonto.info = nullptr;
    tiExKunde.info = nullptr;
    delete dict;
    g_exDict = nullptr;
    folder.reset();
    SetUiServices(m_previous);
}

void ExampleFormsTest::InsertKonto(int32_t nr, const QString& name, const QString& ort)
{
    TExKonto k;
    k.SetDictionary(dict);
    k.Set(nr, name, ort);
    k.GetPB()->Insert();
}

namespace {
// Reads the record whose key 0 the record holds; false when there is none.
bool ReadByKey0(TRecord& k)
{
    TMkPB* pb = k.GetPB();
    pb->SetKeyNo(0);
    pb->keyBuffer() = k.ExtractToKeyBuffer(0);
    // Status 4 means that the key was not found, which is an answer here and not an error. It is
    // let through for this one read and taken out of the filter again.
    pb->InclStatusFilter({4});
    pb->Curr();
    pb->ExclStatusFilter({4});
    return pb->status() == 0;
}
} // namespace

bool ExampleFormsTest::ReadKunde(uint32_t nr, TExKunde& k)
{
    k.SetDictionary(dict);
    k.d.Nummer = nr;
    return ReadByKey0(k);
}

bool ExampleFormsTest::ReadKonto(int32_t nr, TExKonto& k)
{
    k.SetDictionary(dict);
    k.d.Nummer = nr;
    return ReadByKey0(k);
}

int ExampleFormsTest::CountKonten()
{
    TExKonto k;
    k.SetDictionary(dict);
    TMkPB* pb = k.GetPB();
    pb->SetKeyNo(0);
    pb->InclStatusFilter({9});
    int n = 0;
    // Status 9 ends the loop: with three accounts, First and two Next calls succeed, the third
    // Next returns 9 and n is 3. An empty file gives 9 at First and the count is 0.
    for (pb->First(); pb->status() == 0; pb->Next())
        ++n;
    pb->ExclStatusFilter({9});
    return n;
}

// Opens the account file under a client id and position block of its own, so the engine sees a
// second session beside that of the forms. The file is closed again even when an ASSERT inside
// work fails, since that leaves the lambda and not this function.
void ExampleFormsTest::AsOtherUser(const std::function<void(TPosBlk& pos, TClientID& id)>& work)
{
    ASSERT_TRUE(BindToLibrary());
    TClientID id{};
    id.charID[0] = 'X';
    id.charID[1] = 'U';
    id.noID = 77;
    TPosBlk pos{};
    const QByteArray file = StrToAnsi(QLatin1Char('"') + dict->fLocation + QStringLiteral("Konto.dat") + QLatin1Char('"'));
    uint8_t key[255] = {};
    std::memcpy(key, file.constData(), size_t(file.size()));
    uint8_t none[8] = {};
    int32_t len = 0;
    // Opening takes the file name in the key buffer; the length counts one byte more for the
    // ending zero, which the cleared buffer supplies.
    ASSERT_EQ(BtrvCallID(0, &pos, none, &len, key, uint8_t(file.size() + 1), 0, &id), 0);
    work(pos, id);
    len = 0;
    BtrvCallID(1, &pos, none, &len, key, 0, 0, &id);
}

// Reads the account by number and updates (3) or deletes (4) it as the other client.
void ExampleFormsTest::ChangeAsOtherUser(int32_t nr, int16_t op, const std::function<void(ExKontoRow&)>& change)
{
    AsOtherUser([&](TPosBlk& pos, TClientID& id) {
        ExKontoRow row{};
        int32_t len = sizeof row;
        uint8_t key[255] = {};
        std::memcpy(key, &nr, 4);
        // Operation 5 finds the account by key 0 and makes it the current record, on which the
        // update or delete below then acts.
        ASSERT_EQ(BtrvCallID(5, &pos, &row, &len, key, 255, 0, &id), 0);
        // Deletion passes no function, as there is nothing to alter in the row.
        if (change)
            change(row);
        // The engine writes the returned length into len, so it is set again for the second call.
        len = sizeof row;
        ASSERT_EQ(BtrvCallID(op, &pos, &row, &len, key, 255, 0, &id), 0);
    });
}

void ExampleFormsTest::UpdateAsOtherUser(int32_t nr, const QString& name)
{
    // The rest of the row goes back as it was read, so the name alone changes.
    ChangeAsOtherUser(nr, 3, [&](ExKontoRow& row) { StrToChar(name, row.Name, 30); });
}

void ExampleFormsTest::InsertAsOtherUser(int32_t nr, const QString& name, const QString& ort)
{
    AsOtherUser([&](TPosBlk& pos, TClientID& id) {
        ExKontoRow row{};
        row.Nummer = nr;
        StrToChar(name, row.Name, 30);
        StrToChar(ort, row.Ort, 20);
        int32_t len = sizeof row;
        uint8_t key[255] = {};
        ASSERT_EQ(BtrvCallID(2, &pos, &row, &len, key, 255, 0, &id), 0);
    });
}

void ExampleFormsTest::DeleteAsOtherUser(int32_t nr) { ChangeAsOtherUser(nr, 4, nullptr); }
