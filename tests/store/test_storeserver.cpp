#include "StoreFixture.h"
#include "core/OperatorMessages.h"
#include "store/DatabaseTarget.h"
#include "store/Reorganisation.h"

#include <QSqlQuery>

namespace
{

class YesMessages : public OperatorMessages
{
public:
    void show(const QString &text, Icon = Icon::None) override { shown << text; }
    bool askYesNo(const QString &) override { return true; }
    bool askOkCancel(const QString &) override { return true; }
    QStringList shown;
};

} // namespace

class TestStoreServer : public QObject
{
    Q_OBJECT
private slots:
    void connectionTextNamesTheServerButNeverShowsThePassword()
    {
        const DatabaseTarget t
            = DatabaseTarget::parse("postgresql://lab:s3cret@db.lab:5433/kovra?sslmode=require");
        QVERIFY(t.onServer() && t.problem.isEmpty());
        QCOMPARE(t.host, "db.lab");
        QCOMPARE(t.port, 5433);
        QCOMPARE(t.user, "lab");
        QCOMPARE(t.password, "s3cret");
        QCOMPARE(t.databaseName, "kovra");
        QCOMPARE(t.options, QStringList { "sslmode=require" });
        QCOMPARE(t.display(), "postgresql://lab@db.lab:5433/kovra?sslmode=require");
        QCOMPARE(t.server(), "db.lab:5433/kovra");
        QCOMPARE(DatabaseTarget::parse("postgresql:///kovra").display(), "postgresql:///kovra");

        QVERIFY(!DatabaseTarget::parse("C:/lab/kovra.mdb").onServer());
        QVERIFY(!DatabaseTarget::parse("postgresql://host").problem.isEmpty());
        QVERIFY(!DatabaseTarget::parse("postgresql://host/db?options=-c%20x").problem.isEmpty());

        Database db;
        const Database::OpenResult r = db.open("postgresql://lab:s3cret@127.0.0.1:1/kovra");
        QVERIFY(!r);
        QVERIFY(!r.message.contains("s3cret"));
        QVERIFY(r.message.contains("127.0.0.1:1/kovra"));

        // A text that does not read as a connection text still says why,
        // and still without its password.
        for (const char *broken : { "postgresql://lab:s3cret@db.lab:99999/kovra",
                 "postgresql://lab:s3cret@db lab/kovra", "postgresql://lab:s3%zz@db.lab/kovra" }) {
            const DatabaseTarget bad = DatabaseTarget::parse(broken);
            QVERIFY2(bad.problem.startsWith("the connection text is not valid (Invalid "),
                qPrintable(bad.problem));
            QVERIFY2(!bad.problem.contains("s3"), qPrintable(bad.problem));
            const Database::OpenResult refused = db.open(broken);
            QVERIFY(!refused);
            QVERIFY2(!refused.message.contains("s3"), qPrintable(refused.message));
        }
    }

    void lostConnectionFailsOneOperationAndTheNextReconnects()
    {
        SKIP_UNLESS_SERVER();
        StoreFixture f;
        const qint32 dir = *f.store.addDirectory(DirectoryType::Graphs, "g");
        BoxRecord box = sampleGraph(1);
        QVERIFY(f.store.SaveBox(box, SaveMode::Add, "first", dir));
        dropConnections(f.path());

        BoxRecord unsaved = sampleGraph(2);
        const BoxRecord before = unsaved;
        QVERIFY(!f.store.SaveBox(unsaved, SaveMode::Add, "second", dir));
        QVERIFY2(f.store.lastError().contains("connection"), qPrintable(f.store.lastError()));
        QCOMPARE(unsaved.Stored, before.Stored);
        QCOMPARE(unsaved.UntID, before.UntID);

        QVERIFY2(f.store.SaveBox(unsaved, SaveMode::Add, "second", dir),
            qPrintable(f.store.lastError()));
        QCOMPARE(f.store.listRecords(dir).size(), 2);
        dropConnections(f.path());
        QCOMPARE(f.store.listRecords(dir).size(), 0); // this one fails
        QVERIFY(!f.store.lastError().isEmpty());
        QCOMPARE(f.store.listRecords(dir).size(), 2);
    }

    void reorganisationRunsTheServersMaintenance()
    {
        SKIP_UNLESS_SERVER();
        StoreFixture f;
        const qint32 dir = *f.store.addDirectory(DirectoryType::Graphs, "g");
        BoxRecord box = sampleGraph(1);
        QVERIFY(f.store.SaveBox(box, SaveMode::Add, "kept", dir));
        YesMessages messages;
        const ReorganisationResult r = Reorganise(f.db, messages);
        QCOMPARE(r.outcome, ReorganisationResult::Outcome::Done);
        QVERIFY2(r.detail.contains("6 tables vacuumed and analysed"), qPrintable(r.detail));
        QCOMPARE(messages.shown, QStringList { r.detail });
        QCOMPARE(f.store.findRecord(dir, "kept"), box.UntID);
    }

private:
    // Ends every other session on the test database, as a restarted server
    // or a broken network would.
    static void dropConnections(const QString &target)
    {
        Database admin;
        QVERIFY(admin.open(target));
        QSqlQuery q(admin.connection());
        QVERIFY(q.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                       "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    }
};

QTEST_GUILESS_MAIN(TestStoreServer)
#include "test_storeserver.moc"
