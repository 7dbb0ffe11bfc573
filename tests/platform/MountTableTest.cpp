/*
 * Parses mountinfo-format text into `MountTable::Mount` records and checks the queries on them.
 * `driveMounts()` gives "/" first, then real media sorted by mount point. `mountAt()` matches a
 * mount point exactly, `mountHolding()` finds the mount that contains a path, and `current()`
 * reads the live system.
 */
#include "platform/MountTable.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// A desktop with a USB stick, a CD, an NFS share, a btrfs home and the usual pseudo file systems, plus
// what containers and packaged programs add.
const QByteArray desktop = R"(22 1 254:2 / / rw,relatime shared:1 - ext4 /dev/vda2 rw
23 22 0:20 / /proc rw,nosuid - proc proc rw
24 22 0:21 / /sys rw - sysfs sysfs rw
25 22 0:6 / /dev rw - devtmpfs udev rw,mode=755
26 22 0:23 / /run rw shared:5 - tmpfs tmpfs rw
30 22 8:17 / /media/anna/USB\040STICK rw,nosuid shared:50 master:1 - vfat /dev/sdb1 rw,uid=1000
31 22 8:1 / /boot/efi rw - vfat /dev/sda1 rw
32 22 0:45 / /mnt/server rw - nfs4 server:/export rw
33 22 7:3 / /snap/core/123 ro - squashfs /dev/loop3 ro
34 22 254:2 /var/lib/docker/containers/abc/hosts /etc/hosts rw - ext4 /dev/vda2 rw
35 22 8:17 / /mnt/again rw - vfat /dev/sdb1 rw
36 22 0:50 /@home /home rw - btrfs /dev/sda3 rw,subvol=/@home
37 26 0:51 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw
38 22 11:0 / /media/anna/CD\134ROM ro - iso9660 /dev/sr0 ro
this is not a mountinfo line
39 22 x:y / /broken rw - ext4 /dev/sdc1 rw
)";

QStringList mountPoints(const QList<MountTable::Mount> &mounts)
{
    QStringList points;
    for (const auto &mount : mounts)
        points.append(mount.mountPoint);
    return points;
}

} // namespace

TEST(MountTable, DrivesAreRootThenRealMediaByMountPoint)
{
    const MountTable table = MountTable::parse(desktop);
    // Pseudo file systems, squashfs, FUSE and repeated mounts of an already-listed device
    // (/etc/hosts, /mnt/again) are dropped; "\040" and "\134" become a space and a backslash.
    EXPECT_EQ(mountPoints(table.driveMounts()), QStringList({"/", "/boot/efi", "/home", "/media/anna/CD\\ROM",
                                                             "/media/anna/USB STICK", "/mnt/server"}));
}

TEST(MountTable, FieldsAreReadAndUnescaped)
{
    const MountTable table = MountTable::parse(desktop);
    EXPECT_EQ(table.mounts().size(), 14); // the two faulty lines are skipped
    const MountTable::Mount *stick = table.mountAt("/media/anna/USB STICK");
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->major, 8u);
    EXPECT_EQ(stick->minor, 17u);
    EXPECT_EQ(stick->fsType, "vfat");
    EXPECT_EQ(stick->source, "/dev/sdb1");
    EXPECT_EQ(stick->root, "/");
    // Lookups use the unescaped mount point, and the line with device "x:y" was never read.
    EXPECT_EQ(table.mountAt("/media/anna/USB\\040STICK"), nullptr);
    EXPECT_EQ(table.mountAt("/broken"), nullptr);
}

TEST(MountTable, RootIsFirstWhateverItsFileSystem)
{
    // In a container "/" is an overlay without a device, and it is still the first drive.
    const MountTable table = MountTable::parse("1 0 0:30 / / rw - overlay overlay rw\n"
                                               "2 1 0:31 / /proc rw - proc proc rw\n"
                                               "3 1 8:1 / /data rw - ext4 /dev/sda1 rw\n");
    EXPECT_EQ(mountPoints(table.driveMounts()), QStringList({"/", "/data"}));
}

TEST(MountTable, LaterMountCoversTheEarlierOneAtTheSamePlace)
{
    const MountTable table = MountTable::parse("1 0 8:2 / / rw - ext4 /dev/sda2 rw\n"
                                               "2 1 8:17 / /media/x rw - vfat /dev/sdb1 rw\n"
                                               "3 2 8:33 / /media/x rw - ext4 /dev/sdc1 rw\n");
    // When two mounts share a mount point, the one later in the text wins in both `mountAt()` and
    // the drive list.
    ASSERT_NE(table.mountAt("/media/x"), nullptr);
    EXPECT_EQ(table.mountAt("/media/x")->source, "/dev/sdc1");
    const auto drives = table.driveMounts();
    ASSERT_EQ(drives.size(), 2);
    EXPECT_EQ(drives[1].source, "/dev/sdc1");
}

TEST(MountTable, MountHoldingTakesTheLongestMountPointAbove)
{
    const MountTable table = MountTable::parse(desktop);
    struct Case {
        const char *path;
        const char *mountPoint;
    };
    // "/homeless" falls to "/" because a mount point matches only at a path separator, and
    // "/media/anna" is not itself a mount.
    const Case cases[] = {
        {"/home/anna/x", "/home"}, {"/home", "/home"},
        {"/homeless", "/"},        {"/media/anna/USB STICK/SPIELE", "/media/anna/USB STICK"},
        {"/media/anna", "/"},      {"/", "/"},
    };
    for (const Case &c : cases) {
        const MountTable::Mount *mount = table.mountHolding(QString::fromUtf8(c.path));
        ASSERT_NE(mount, nullptr) << c.path;
        EXPECT_EQ(mount->mountPoint, QString::fromUtf8(c.mountPoint)) << c.path;
    }
    // An empty table contains nothing, not even "/", so the lookup returns null.
    EXPECT_EQ(MountTable::parse("").mountHolding("/x"), nullptr);
}

TEST(MountTable, CurrentTableHasTheRootAndProc)
{
    const MountTable table = MountTable::current();
    ASSERT_FALSE(table.driveMounts().isEmpty());
    // Holds on any Linux host: "/" leads, and /proc is known but is not a drive.
    EXPECT_EQ(table.driveMounts().first().mountPoint, "/");
    ASSERT_NE(table.mountAt("/proc"), nullptr);
    EXPECT_EQ(table.mountAt("/proc")->fsType, "proc");
    EXPECT_FALSE(mountPoints(table.driveMounts()).contains("/proc"));
}
