#include "plugins/env/forms/FPluginStatus.h"

#include "base/forms/UiServices.h"
#include "plugins/env/PluginEnv.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

namespace {

QAction* command(TFormBase* form, const char* name, const QString& caption, const QKeySequence& key)
{
    auto* a = new QAction(caption, form);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(key);
    form->addAction(a);
    return a;
}

QTreeWidget* list(QWidget* parent, const char* name, const QStringList& headers)
{
    auto* lv = new QTreeWidget(parent);
    lv->setObjectName(QLatin1String(name));
    lv->setHeaderLabels(headers);
    lv->setRootIsDecorated(false);
    return lv;
}

QString notLoaded(const QString& name, const QString& second)
{
    return QStringLiteral("Das Erweiterungsmodul '%1' ist nicht mehr geladen!\n").arg(name) + second;
}

}  // namespace

// ---------------------------------------------------------------- list

TfmPluginStatusB::TfmPluginStatusB(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmPluginStatusB"));
    SetCaption(QStringLiteral("Aktive Erweiterungsmodule"));
    lvModules = list(this, "lvModules",
        { QStringLiteral("Name"), QStringLiteral("Beschreibung"), QStringLiteral("Services"), QStringLiteral("Muss laden") });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvModules);
    ConnectGuarded(command(this, "acRefresh", QStringLiteral("Aktualisieren"), QKeySequence(Qt::Key_F5)),
        &QAction::triggered, [this] { Rebuild(); });
    QAction* details = command(this, "acDetails", QStringLiteral("Details..."), QKeySequence(Qt::Key_Return));
    details->setShortcuts({ QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) });
    ConnectGuarded(details, &QAction::triggered, [this] { ShowDetails(); });
    ConnectGuarded(lvModules, &QTreeWidget::itemDoubleClicked, [this] { ShowDetails(); });
}

TfmPluginStatusB* TfmPluginStatusB::ShowPluginStatus()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* open = qobject_cast<TfmPluginStatusB*>(w)) {
            open->show();
            open->raise();
            return open;
        }
    }
    auto* form = CreateForm<TfmPluginStatusB>();
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return form;
}

void TfmPluginStatusB::showEvent(QShowEvent* e)
{
    TFormBase::showEvent(e);
    Rebuild();
}

void TfmPluginStatusB::Rebuild()
{
    const int current = lvModules->currentItem() ? lvModules->indexOfTopLevelItem(lvModules->currentItem()) : 0;
    m_rows = PluginStatusRows();
    lvModules->clear();
    for (const TPluginStatusRow& r : m_rows) {
        auto* item = new QTreeWidgetItem(lvModules, { r.name, r.description, QString::number(r.services), r.critical });
        item->setIcon(0, r.icon);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (lvModules->topLevelItemCount() > 0)
        lvModules->setCurrentItem(lvModules->topLevelItem(std::min(current, lvModules->topLevelItemCount() - 1)));
}

void TfmPluginStatusB::ShowDetails()
{
    QTreeWidgetItem* cur = lvModules->currentItem();
    if (!cur)
        return;
    const TPluginStatusRow& row = m_rows.at(size_t(lvModules->indexOfTopLevelItem(cur)));
    const int index = PluginStatusIndexOf(row.record);
    if (index < 0) {
        UiServices().MessageDlg(notLoaded(row.name, QStringLiteral("Die Übersicht wird aktualisiert.")), mtInformation, mbOKOnly, 0);
    } else {
        TfmPluginStatusD::ShowAt(index);
    }
    Rebuild();
}

// ---------------------------------------------------------------- detail

TfmPluginStatusD::TfmPluginStatusD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmPluginStatusD"));
    SetCaption(QStringLiteral("Erweiterungsmodul"));
    const auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lbIcon = label("lbIcon");
    lbName = label("lbName");
    lbID = label("lbID");
    lbDescription = label("lbDescription");
    lbFile = label("lbFile");
    lbLoadPhase = label("lbLoadPhase");
    lbCritical = label("lbCritical");
    cbCanUnload = new QCheckBox(QStringLiteral("kann entladen werden"), this);
    cbCanUnload->setObjectName(QStringLiteral("cbCanUnload"));
    cbCanUnload->setEnabled(false);
    pcPages = new QTabWidget(this);
    lvServices = list(pcPages, "lvServices", { QStringLiteral("Service ID") });
    lvDepends = list(pcPages, "lvDepends", { QStringLiteral("Service ID"), QStringLiteral("Modul") });
    pcPages->addTab(lvServices, QStringLiteral("Angebotene Services"));
    pcPages->addTab(lvDepends, QStringLiteral("Abhänging von Services"));

    auto* fields = new QFormLayout;
    fields->addRow(lbIcon);
    fields->addRow(QStringLiteral("Name:"), lbName);
    fields->addRow(QStringLiteral("ID:"), lbID);
    fields->addRow(QStringLiteral("Beschreibung:"), lbDescription);
    fields->addRow(QStringLiteral("Datei:"), lbFile);
    fields->addRow(QStringLiteral("Ladephase:"), lbLoadPhase);
    fields->addRow(QStringLiteral("Muss laden:"), lbCritical);
    fields->addRow(cbCanUnload);
    auto* buttons = new QHBoxLayout;
    const auto step = [&](const char* name, const QString& caption, const QKeySequence& key, auto target) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        ConnectGuarded(b, &QPushButton::clicked, [this, target] { Step(target(this)); });
        ConnectGuarded(command(this, name + 1, caption, key), &QAction::triggered, [b] {
            if (b->isEnabled())
                b->click();
        });
        return b;
    };
    const auto count = [] { return GetPluginEnvironment()->GetModuleCount(); };
    btnFirst = step("mFirst", QStringLiteral("Erster"), QKeySequence(Qt::CTRL | Qt::Key_Home), [](TfmPluginStatusD*) { return 0; });
    btnPrev = step("mPrev", QStringLiteral("Vorhergehender"), QKeySequence(Qt::CTRL | Qt::Key_PageUp),
        [](TfmPluginStatusD* f) { return f->m_index - 1; });
    btnNext = step("mNext", QStringLiteral("Nächster"), QKeySequence(Qt::CTRL | Qt::Key_PageDown),
        [](TfmPluginStatusD* f) { return f->m_index + 1; });
    btnLast = step("mLast", QStringLiteral("Letzter"), QKeySequence(Qt::CTRL | Qt::Key_End),
        [count](TfmPluginStatusD*) { return count() - 1; });
    btnRefresh = new QPushButton(QStringLiteral("Aktualisieren"), this);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    buttons->addWidget(btnRefresh);
    ConnectGuarded(btnRefresh, &QPushButton::clicked, [this] { Refresh(); });
    ConnectGuarded(command(this, "acClose", QStringLiteral("Schließen"), QKeySequence(Qt::Key_Escape)), &QAction::triggered,
        [this] { DoCancel(); });

    auto* main = new QVBoxLayout(this);
    main->addLayout(fields);
    main->addWidget(pcPages, 1);
    main->addLayout(buttons);
}

void TfmPluginStatusD::ShowAt(int index)
{
    QPointer<TfmPluginStatusD> form = CreateForm<TfmPluginStatusD>();
    form->m_index = index;
    form->ShowData(dmView);
    delete form.data();
}

void TfmPluginStatusD::Load()
{
    const int count = GetPluginEnvironment()->GetModuleCount();
    m_index = std::clamp(m_index, 0, std::max(0, count - 1));
    if (count == 0)
        return;
    const TPluginStatusDetail d = PluginStatusDetail(m_index);
    m_id = d.id;
    m_name = d.name;
    lbIcon->setVisible(!d.icon.isNull());
    if (!d.icon.isNull())
        lbIcon->setPixmap(d.icon.pixmap(32, 32));
    lbName->setText(d.name);
    lbID->setText(d.id);
    lbDescription->setText(d.description);
    lbFile->setText(d.file);
    lbLoadPhase->setText(d.loadPhase);
    lbCritical->setText(d.critical);
    cbCanUnload->setChecked(d.canUnload);
    lvServices->clear();
    for (const QString& s : d.services)
        new QTreeWidgetItem(lvServices, { s });
    lvDepends->clear();
    for (const auto& [service, module] : d.dependsOn)
        new QTreeWidgetItem(lvDepends, { service, module });
    btnFirst->setEnabled(m_index > 0);
    btnPrev->setEnabled(m_index > 0);
    btnNext->setEnabled(m_index + 1 < count);
    btnLast->setEnabled(m_index + 1 < count);
}

void TfmPluginStatusD::Step(int to)
{
    if (to < 0 || to >= GetPluginEnvironment()->GetModuleCount() || to == m_index)
        return;
    m_index = to;
    Load();
}

void TfmPluginStatusD::Refresh()
{
    IPluginEnvironment* env = GetPluginEnvironment();
    const int found = env->IndexOfModuleID(TGUID(m_id));
    if (found < 0) {
        UiServices().MessageDlg(notLoaded(m_name, QStringLiteral("Das Deatailfenster wird geschlossen.")), mtInformation, mbOKOnly, 0);
        DoCancel();
        return;
    }
    m_index = found;
    Load();
}
