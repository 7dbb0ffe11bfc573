// The plain reference of a scan: walks a tree with readdir and fstatat and inserts each file's name,
// folder, size and date into one SQLite table with one index, in one transaction, with SQLite's default
// settings. Written as a small C program would be; no Qt, nothing of the project.
//
//     plain_scan TREE DATABASE      (an existing DATABASE is replaced)
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

sqlite3_stmt *insert = nullptr;
long files = 0;

void walk(int parent, const char *name, const std::string &folder)
{
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR *dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return;
    }
    while (const dirent *entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        struct stat info;
        if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            walk(fd, entry->d_name, folder + entry->d_name + '/');
            continue;
        }
        sqlite3_bind_text(insert, 1, entry->d_name, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, folder.c_str(), int(folder.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert, 3, info.st_size);
        sqlite3_bind_int64(insert, 4, info.st_mtime);
        if (sqlite3_step(insert) != SQLITE_DONE)
            std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(sqlite3_db_handle(insert)));
        sqlite3_reset(insert);
        ++files;
    }
    closedir(dir);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TREE DATABASE\n", argv[0]);
        return 2;
    }
    for (const char *suffix : {"", "-journal"})
        unlink((std::string(argv[2]) + suffix).c_str());
    sqlite3 *db = nullptr;
    if (sqlite3_open(argv[2], &db) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", argv[2], sqlite3_errmsg(db));
        return 1;
    }
    char *error = nullptr;
    if (sqlite3_exec(db,
                     "CREATE TABLE files (name TEXT, folder TEXT, size INTEGER, date INTEGER);"
                     "CREATE INDEX files_place ON files (folder, name);"
                     "BEGIN",
                     nullptr, nullptr, &error) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "INSERT INTO files VALUES (?, ?, ?, ?)", -1, &insert, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error != nullptr ? error : sqlite3_errmsg(db));
        return 1;
    }
    walk(AT_FDCWD, argv[1], "/");
    sqlite3_finalize(insert);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        return 1;
    }
    sqlite3_close(db);
    std::printf("%ld\n", files);
    return 0;
}
