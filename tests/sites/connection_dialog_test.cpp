/*
 * Drives the connection dialog through its fields and buttons without showing it, and checks the
 * connection string, the text of the connection test and the state of the Create Tables button.
 * The strings go to real drivers, with SQLite files in temporary folders. Each test calls
 * testApplication() first, because Qt widgets need an application object before they are built.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/odbc/connection.h"
#include "sites/database_schema.h"
#include "sites/ui/connection_dialog.h"
#include "support/qt_application.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

TEST(ConnectionDialog, BuildsTheStringFromTheFieldsAndTestsIt) {
    testApplication();
    TempFolder folder;
    CConnectionDialog dialog;
    dialog.fileEdit()->setText(QString::fromStdString((folder / "sites.db").string()));
    EXPECT_EQ(dialog.ConnectionString(),
              "Driver=SQLite3;Database=" + (folder / "sites.db").string() + ";Timeout=5000;");
    EXPECT_TRUE(dialog.TestConnection().contains("succeeded"));

    dialog.kindBox()->setCurrentIndex(dialog.kindBox()->findData(CConnectionChoice::PostgreSQL));
    dialog.serverEdit()->setText("127.0.0.1");
    // Normally nothing listens on port 1, so the attempt fails on this machine without needing a
    // server.
    dialog.portEdit()->setText("1");
    dialog.databaseEdit()->setText("central");
    dialog.userEdit()->setText("op");
    dialog.passwordEdit()->setText("pa;ss");
    const std::string text = dialog.ConnectionString();
    EXPECT_EQ(text, "Driver=PostgreSQL Unicode;Server=127.0.0.1;Port=1;Database=central;UID=op;PWD={pa;ss};");
    EXPECT_TRUE(dialog.TestConnection().contains("failed"));

    CConnectionDialog edit;
    edit.SetChoice(CConnectionChoice::FromConnectionString(text + "SSLmode=require;"));
    EXPECT_EQ(edit.ConnectionString(), text + "SSLmode=require;");  // what the dialog does not show stays
    EXPECT_EQ(edit.passwordEdit()->echoMode(), QLineEdit::Password);
}

TEST(ConnectionDialog, RefusesASQLitePathTheDriverCannotRead) {
    testApplication();
    CConnectionDialog dialog;
    dialog.fileEdit()->setText("/tmp/a;b.db");
    EXPECT_TRUE(dialog.TestConnection().contains("SQLite"));
    // accept() must not close the dialog with a path that the connection test has just refused.
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.fileEdit()->setText("/tmp/ab.db");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(ConnectionDialog, OffersToCreateTheTablesOfAnEmptyDatabase) {
    testApplication();
    TestContext test;
    CConnectionDialog dialog;
    dialog.SetTableDefinitionsFolder(TARV_DB_FOLDER);
    const std::string file = (test.folder / "new.db").string();
    dialog.fileEdit()->setText(QString::fromStdString(file));
    // The button follows the last test: off at first, on once a database without the tables is
    // found, off again after they are created.
    EXPECT_FALSE(dialog.createTablesButton()->isEnabled());
    EXPECT_TRUE(dialog.TestConnection().contains("Create Tables"));
    ASSERT_TRUE(dialog.createTablesButton()->isEnabled());
    EXPECT_TRUE(dialog.CreateTables().contains("created"));
    EXPECT_FALSE(dialog.createTablesButton()->isEnabled());

    // Counts the tables over a separate link, so the result does not rest on the dialog's own
    // message.
    odbc::Connection link;
    ASSERT_TRUE(link.open(dialog.ConnectionString()));
    EXPECT_EQ(CountDatabaseTables(link), static_cast<int>(DatabaseTableNames().size()));
    link.close();
    // A database that has the tables is not offered them again.
    EXPECT_FALSE(dialog.TestConnection().contains("Create Tables"));
    EXPECT_FALSE(dialog.createTablesButton()->isEnabled());
}
