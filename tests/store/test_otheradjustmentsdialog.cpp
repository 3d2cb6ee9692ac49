#include "StoreFixture.h"

#include "store/DatabaseChoice.h"
#include "store/OtherAdjustmentsDialog.h"
#include "support/FormFixture.h"
#include "support/TemporaryConfiguration.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

// The other-adjustments dialog: what it shows, what it stores, what it refuses.
class TestOtherAdjustmentsDialog : public QObject
{
    Q_OBJECT

private:
    struct Harness : FormFixture {
        Harness()
            : FormFixture(commaNotation())
        {
            store.LoadSettings(settings);
        }
    };

    static QRadioButton *option(QWidget &w, const char *name, int i)
    {
        return control<QRadioButton>(w, QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
    }

private slots:
    void initTestCase()
    {
        configuration = std::make_unique<TemporaryConfiguration>();
        QVERIFY(configuration->isPrivate());
    }
    void cleanupTestCase() { configuration.reset(); }
    void cleanup() { TemporaryConfiguration::forget(); }

    void storesTheChoicesOnOk()
    {
        Harness h;
        FrmSonst dialog(h.ctx);
        control<QLineEdit>(dialog, "txtLi")->setText("1,25");
        control<QLineEdit>(dialog, "txtIO")->setText("32767");
        control<QLineEdit>(dialog, "txtHost")->setText(" netpc.lab.local ");
        option(dialog, "DrOpt", 3)->click();
        option(dialog, "EbOpt", 5)->click();
        option(dialog, "ZbOpt", 6)->click();
        h.settings.ActiveBox = 2;
        control<QPushButton>(dialog, "cmdOK")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(h.messages.entries.isEmpty());

        Settings stored;
        QVERIFY(h.store.LoadSettings(stored));
        for (const Settings *s : { &h.settings, &stored }) {
            QCOMPARE(s->PrnOffLi, 1.25f);
            QCOMPARE(s->LinieDr, 6);
            QCOMPARE(s->IO_ADR, 32767);
            QCOMPARE(s->HostAddress, "netpc.lab.local");
        }
        QCOMPARE(h.settings.ActiveBox, 2); // the next start's choice only
        QCOMPARE(stored.ActiveBox, 5);
        QCOMPARE(stored.ScopeOfTime, 100.0f);
    }

    void unreadableValuesKeepTheirOldValue_data()
    {
        QTest::addColumn<QStringList>("typed"); // the control and the text typed into it
        QTest::newRow("margin not a number") << QStringList { "txtOb", "abc" };
        QTest::newRow("delay empty") << QStringList { "Text1", "" };
        QTest::newRow("AD negative") << QStringList { "txtAD", "-1" };
        QTest::newRow("IO too large") << QStringList { "txtIO", "32768" };
        QTest::newRow("host empty") << QStringList { "txtHost", "" };
    }

    void unreadableValuesKeepTheirOldValue()
    {
        QFETCH(QStringList, typed);
        Harness h;
        const Settings before = h.settings;
        FrmSonst dialog(h.ctx);
        control<QLineEdit>(dialog, typed[0])->setText(typed[1]);
        control<QLineEdit>(dialog, "txtUn")->setText("0,75"); // still taken
        control<QPushButton>(dialog, "cmdOK")->click();
        QCOMPARE(h.messages.texts(), QStringList { "Error" });
        QCOMPARE(h.messages.entries.first().icon, OperatorMessages::Icon::Critical);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        Settings stored;
        QVERIFY(h.store.LoadSettings(stored));
        QCOMPARE(stored.PrnOffUn, 0.75f);
        QCOMPARE(stored.PrnOffOb, before.PrnOffOb);
        QCOMPARE(stored.Viskos, before.Viskos);
        QCOMPARE(stored.AD_Adr, before.AD_Adr);
        QCOMPARE(stored.IO_ADR, before.IO_ADR);
        QCOMPARE(stored.HostAddress, before.HostAddress);
    }

    void scopeOutsideTheOptionsIsKept()
    {
        Harness h;
        QSqlQuery q(h.db.connection());
        QVERIFY(q.exec(R"(UPDATE "Init" SET "AZB" = 250, "AEB" = 7)"));
        FrmSonst dialog(h.ctx);
        QCOMPARE(h.messages.texts(), QStringList { "Error" }); // box 7 names no option
        for (int i = 1; i <= 6; ++i)
            QVERIFY(!option(dialog, "ZbOpt", i)->isChecked());
        control<QPushButton>(dialog, "cmdOK")->click();
        const auto choices = h.store.readStartChoices();
        QCOMPARE(choices->AZB, 250.0f);
        QCOMPARE(choices->AEB, 7);
    }

    // The field shows the database of the next start: the one remembered,
    // else the one open; never a password.
    void databaseFieldShowsTheNextStartsDatabase()
    {
        Harness h;
        {
            FrmSonst dialog(h.ctx);
            QCOMPARE(control<QLineEdit>(dialog, "txtDb")->text(), h.db.path());
        }
        RememberDatabase("postgresql://lab:s3cret@db.lab:5433/kovra?sslmode=require");
        FrmSonst dialog(h.ctx);
        QCOMPARE(control<QLineEdit>(dialog, "txtDb")->text(),
            "postgresql://lab@db.lab:5433/kovra?sslmode=require");
        QVERIFY(h.messages.entries.isEmpty());
    }

    // What is typed is the next start's database once OK is pressed, with
    // a password typed into it left out; Cancel and an untouched field
    // remember nothing.
    void typedDatabaseIsRememberedForTheNextStart_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("remembered");
        QTest::newRow("server, password left out")
            << " postgresql://lab:s3cret@db.lab:5433/kovra?sslmode=require "
            << "cmdOK"
            << "postgresql://lab@db.lab:5433/kovra?sslmode=require";
        QTest::newRow("local server") << "postgresql:///kovra"
                                      << "cmdOK"
                                      << "postgresql:///kovra";
        QTest::newRow("file, made absolute")
            << "lab/kovra.mdb"
            << "cmdOK" << QDir::current().absoluteFilePath("lab/kovra.mdb");
        QTest::newRow("cancelled") << "postgresql://db.lab/kovra"
                                   << "cmdAb"
                                   << "";
        QTest::newRow("emptied") << ""
                                 << "cmdOK"
                                 << "";
    }

    void typedDatabaseIsRememberedForTheNextStart()
    {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, remembered);
        Harness h;
        FrmSonst dialog(h.ctx);
        control<QLineEdit>(dialog, "txtDb")->setText(typed);
        control<QPushButton>(dialog, button)->click();
        // Only a password typed and taken is worth a word: it is not kept.
        const bool toldOfPassword = remembered.contains("db.lab:5433");
        QCOMPARE(h.messages.entries.size(), toldOfPassword ? 1 : 0);
        if (toldOfPassword)
            QVERIFY(h.messages.texts().first().contains("password is not kept"));
        QCOMPARE(dialog.result(), int(button == "cmdOK" ? QDialog::Accepted : QDialog::Rejected));
        QCOMPARE(RememberedDatabase(), remembered);
        if (!remembered.isEmpty())
            QCOMPARE(Database::defaultPath(), remembered);
        QVERIFY(!TemporaryConfiguration::fileBytes().contains("s3cret"));
    }

    // A text that could never be opened is refused before anything is taken,
    // with the reason and without a password typed into it; the operator
    // corrects it in place.
    void unusableDatabaseIsRefusedWithTheFocusOnIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no database") << "postgresql://db.lab"
                                     << "names no database";
        QTest::newRow("port out of range") << "postgresql://lab:s3cret@db.lab:99999/kovra"
                                           << "Invalid port";
        QTest::newRow("option with a blank") << "postgresql://db.lab/kovra?options=-c%20x"
                                             << "\"options\" cannot be used";
    }

    void unusableDatabaseIsRefusedWithTheFocusOnIt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        RememberDatabase("postgresql:///kovra");
        Harness h;
        const Settings before = h.settings;
        FrmSonst dialog(h.ctx);
        QVERIFY(showActive(dialog));
        auto *field = control<QLineEdit>(dialog, "txtDb");
        field->setText(typed);
        control<QLineEdit>(dialog, "txtUn")->setText("0,75");
        control<QPushButton>(dialog, "cmdOK")->setFocus();
        control<QPushButton>(dialog, "cmdOK")->click();

        QCOMPARE(h.messages.entries.size(), 1);
        const QString message = h.messages.entries.first().text;
        QCOMPARE(h.messages.entries.first().icon, OperatorMessages::Icon::Critical);
        QVERIFY2(message.contains(reason), qPrintable(message));
        QVERIFY2(!message.contains("s3cret"), qPrintable(message));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected)); // not yet accepted
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->selectedText(), typed);
        QCOMPARE(RememberedDatabase(), "postgresql:///kovra");
        Settings stored;
        QVERIFY(h.store.LoadSettings(stored));
        QCOMPARE(stored.PrnOffUn, before.PrnOffUn);
        QCOMPARE(h.settings.PrnOffUn, before.PrnOffUn);

        field->setText("postgresql://db.lab/kovra");
        control<QPushButton>(dialog, "cmdOK")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(h.messages.entries.size(), 1);
        QCOMPARE(RememberedDatabase(), "postgresql://db.lab/kovra");
        QVERIFY(h.store.LoadSettings(stored));
        QCOMPARE(stored.PrnOffUn, 0.75f);
    }

private:
    std::unique_ptr<TemporaryConfiguration> configuration;
};

QTEST_MAIN(TestOtherAdjustmentsDialog)
#include "test_otheradjustmentsdialog.moc"
