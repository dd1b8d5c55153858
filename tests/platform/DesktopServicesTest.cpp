/*
 * Pins down how the Linux desktop build identifies a device and decides whether it has a network.
 * The identity tests start from fixed strings and then go through the installation-id file kept in
 * a data folder, so the hash, the file and the constructed device are seen to agree. The
 * reachability tests pass in routing tables as text, so their outcome does not depend on the
 * network of the machine that runs them.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/device/DesktopDevice.h"
#include "platform/device/DesktopReachability.h"

namespace makiru {
namespace {

TEST(DesktopDevice, TheDeviceIdIsAKeyedHashThatNeverShowsTheMachineId) {
  const std::string machine = "3d1219c7c4c5404aaa1f6d2a48adfda4";
  const std::string id = DesktopDevice::DeriveDeviceId(machine, "com.sprigbase.makiru");
  // Sixteen bytes of the hash written as two hex digits each.
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id, DesktopDevice::DeriveDeviceId(machine, "com.sprigbase.makiru")) << "stable";
  EXPECT_NE(id, DesktopDevice::DeriveDeviceId(machine, "com.other.app"));
  // Only the first character changes, from 3 to 0, and the id must still differ.
  EXPECT_NE(id, DesktopDevice::DeriveDeviceId("0" + machine.substr(1), "com.sprigbase.makiru"));
  EXPECT_EQ(id.find(machine.substr(0, 8)), std::string::npos);
  // HMAC-SHA256 as OpenSSL computes it (openssl dgst -sha256 -hmac KEY), first 16 bytes.
  EXPECT_EQ(DesktopDevice::DeriveDeviceId("key", "The quick brown fox jumps over the lazy dog"),
            "f7bc83f430538424b13298e6aa6fb143");
}

TEST(DesktopDevice, EachDataFolderIsAnInstallationOfItsOwnKeptOnceMade) {
  // mkdtemp overwrites the six X in place, so the pattern must be a writable string that ends with
  // them.
  std::string pattern = (std::filesystem::temp_directory_path() / "device-test-XXXXXX").string();
  const std::filesystem::path root = mkdtemp(pattern.data());
  const std::filesystem::path first = root / "first", second = root / "second";
  // Both devices share machine, application and version, so only the data folder can make their
  // ids differ.
  const DesktopDevice a("com.sprigbase.makiru", "1.4", first);
  const DesktopDevice b("com.sprigbase.makiru", "1.4", second);
  EXPECT_NE(a.UniqueId(), b.UniqueId());
  EXPECT_EQ(a.UniqueId().size(), 32u);
  // The version takes no part in the id: an update from 1.4 to 1.5 on the same folder stays the
  // same installation.
  EXPECT_EQ(DesktopDevice("com.sprigbase.makiru", "1.5", first).UniqueId(), a.UniqueId());

  // The kept id, not the folder's name, makes the installation: a copy is the same one.
  const auto kept = DesktopDevice::InstallationId(first);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->size(), 32u);
  std::filesystem::create_directories(root / "copy");
  std::filesystem::copy_file(first / "installation-id", root / "copy" / "installation-id");
  EXPECT_EQ(DesktopDevice("com.sprigbase.makiru", "1.4", root / "copy").UniqueId(), a.UniqueId());
  // The installation id joins the application id after a newline before hashing, so the
  // three-argument form equals hashing the joined text.
  EXPECT_EQ(DesktopDevice::DeriveDeviceId("m", "app", "one"),
            DesktopDevice::DeriveDeviceId("m", "app\none"));
  EXPECT_NE(DesktopDevice::DeriveDeviceId("m", "app", "one"),
            DesktopDevice::DeriveDeviceId("m", "app", "two"));

  // A damaged file is replaced by a fresh id, once.
  std::filesystem::create_directories(root / "damaged");
  // The temporary stream closes at the end of this statement, so the four characters are on disk
  // before InstallationId reads them.
  std::ofstream(root / "damaged" / "installation-id") << "half";
  const auto fresh = DesktopDevice::InstallationId(root / "damaged");
  ASSERT_TRUE(fresh);
  // A second call must return the same id, which shows that the replacement was written back and
  // not just made up for one call.
  EXPECT_EQ(DesktopDevice::InstallationId(root / "damaged"), fresh);
  // A data folder that cannot be one leaves the machine's identifier.
  std::ofstream(root / "plain-file") << "x";
  // The path is a regular file, so no installation-id can be kept beneath it and the result is
  // empty.
  EXPECT_FALSE(DesktopDevice::InstallationId(root / "plain-file"));
  std::filesystem::remove_all(root);
}

TEST(DesktopDevice, TheSystemLanguageIsNamedFromTheLocale) {
  // The encoding after the dot and the modifier after the at sign do not affect the name. The
  // region decides only between the two Chinese scripts here; a bare language such as de is
  // enough.
  const std::pair<const char*, const char*> cases[] = {
      {"en_GB.UTF-8", "English"},
      {"tr_TR.UTF-8", "Turkish"},
      {"de", "German"},
      {"pt_BR@euro", "Portuguese"},
      {"zh_CN.UTF-8", "ChineseSimplified"},
      {"zh_TW.UTF-8", "ChineseTraditional"},
      {"nb_NO", "Norwegian"},
      {"C", "Unknown"},
      {"POSIX", "Unknown"},
      {"xx_YY", "Unknown"},
  };
  for (const auto& [locale, name] : cases)
    EXPECT_EQ(DesktopDevice::LanguageOfLocale(locale), name) << locale;
}

TEST(DesktopDevice, TheOperatingSystemTextNamesLinux) {
  const DesktopDevice device("com.sprigbase.makiru", "1.4");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(device.OperatingSystem().rfind("Linux", 0), 0u);
  EXPECT_FALSE(device.Model().empty());
  EXPECT_EQ(device.UniqueId().size(), 32u);
  EXPECT_EQ(device.ApplicationVersion(), "1.4");
}

TEST(DesktopReachability, ADefaultRouteIsNeededBesidesLoopback) {
  // The IPv4 samples follow the layout of /proc/net/route, with addresses and flags in hex. A
  // default route has destination and mask zero, and the lowest flag bit says the route is up:
  // 0003 has it, 0002 does not.
  const std::string header =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  const std::string withDefault =
      header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
  const std::string localOnly =
      header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  const std::string downDefault =
      header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
  // In the /proc/net/ipv6_route layout there is no header line; a zero destination with prefix
  // length 00 is the default route.
  const std::string v6Default =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "fe800000000000000000000000000001 00000400 00000001 00000000 00450003 eth0\n";
  EXPECT_TRUE(DesktopReachability::HasDefaultRoute(withDefault, ""));
  EXPECT_FALSE(DesktopReachability::HasDefaultRoute(localOnly, ""));
  EXPECT_FALSE(DesktopReachability::HasDefaultRoute(downDefault, ""));
  // Either table is enough: the IPv4 one has just a local route here.
  EXPECT_TRUE(DesktopReachability::HasDefaultRoute(localOnly, v6Default));
  EXPECT_FALSE(DesktopReachability::HasDefaultRoute("", ""));
  EXPECT_FALSE(DesktopReachability::HasDefaultRoute(header + "garbage\n", "garbage\n"));
}

TEST(DesktopReachability, LoopbackHosts) {
  for (const char* host : {"127.0.0.1", "127.1.2.3", "localhost", "::1", "[::1]"})
    EXPECT_TRUE(DesktopReachability::IsLoopbackHost(host)) << host;
  for (const char* host : {"128.0.0.1", "example.com", "10.0.0.1", "localhost.example"})
    EXPECT_FALSE(DesktopReachability::IsLoopbackHost(host)) << host;
}

}  // namespace
}  // namespace makiru
