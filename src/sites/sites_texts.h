#pragma once
// Text ids of the database connection's own messages, of the connection
// dialog and of the sites store's own messages (texts in strings.txt
// beside this file).

namespace sites_text {
constexpr int kDialogTitle = 48700;
constexpr int kKindSQLite = 48701;
constexpr int kKindPostgreSQL = 48702;
constexpr int kKindSqlServer = 48703;
constexpr int kKindDataSource = 48704;
constexpr int kKindOtherDriver = 48705;
constexpr int kKindLabel = 48706;
constexpr int kBrowse = 48707;
constexpr int kFileLabel = 48708;
constexpr int kDataSourceLabel = 48709;
constexpr int kDriverLabel = 48710;
constexpr int kServerLabel = 48711;
constexpr int kPortLabel = 48712;
constexpr int kDatabaseLabel = 48713;
constexpr int kUserLabel = 48714;
constexpr int kPasswordLabel = 48715;
constexpr int kTestConnection = 48716;
constexpr int kTestSucceeded = 48717;
constexpr int kTestFailed = 48718;
constexpr int kUnusableSQLitePath = 48719;
constexpr int kCreateTables = 48720;
constexpr int kNoProgramTables = 48721;
constexpr int kTablesCreated = 48722;
constexpr int kTablesNotCreated = 48723;
constexpr int kCannotOpen = 48724;
constexpr int kFileDialogTitle = 48725;
constexpr int kChoiceNotSaved = 48726;
// The sites store, the Sites dialog and the consistency check.
constexpr int kSiteRowNotWritten = 48727;
constexpr int kSiteRowNotFinal = 48728;
constexpr int kSiteFileNotDeleted = 48729;
constexpr int kSiteRowsNotDeleted = 48730;
constexpr int kIllegalSiteName = 48731;
constexpr int kCheckInUse = 48732;
constexpr int kCheckAskDeleteRow = 48733;
constexpr int kCheckRowKept = 48734;
constexpr int kCheckFileUnreadable = 48735;
constexpr int kCheckSaveSiteFirst = 48736;
constexpr int kSiteFileKeptAside = 48737;
}  // namespace sites_text
