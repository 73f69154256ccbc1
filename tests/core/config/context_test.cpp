/*
 * Tests build_context over an asset table with no entries. The fixture builds one Context before
 * each test, and the tests compare its package information, host configuration, scopes, updater
 * settings, tray and icon file lists, and the two icon pixel buffers with fixed expected values.
 * The context keeps the address of the table, which the first test checks, so the table is a
 * fixture member that outlives the context.
 */
#include "core/config/context.h"

#include "core/assets/asset_table.h"
#include "core/config/version.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ulmix {
namespace {

class ContextTest : public testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs before every test, so each test gets a freshly built context and may change it,
    // as WindowsAndLocations does, without affecting the others.
    Result<Context> built = build_context(table_);
    ASSERT_TRUE(built.ok()) << built.error().message;
    context_ = std::move(built.value());
  }

  // Declared before context_, so it is constructed first and destroyed last, and the address the
  // context keeps stays valid.
  const AssetTable table_{std::span<const AssetTable::Entry>{}};
  Context context_;
};

TEST_F(ContextTest, PackageInformation) {
  const PackageInfo& package = context_.package_info;
  EXPECT_EQ(package.app_name, "Ulmix");
  // The version is compared both parsed and as text, so version_text must parse and print back
  // unchanged, with no pre-release or build part.
  EXPECT_EQ(package.app_version, *SemVer::parse(version_text));
  EXPECT_EQ(package.app_version.to_string(), version_text);
  EXPECT_TRUE(package.app_version.pre_release.empty());
  EXPECT_TRUE(package.app_version.build.empty());
  EXPECT_EQ(package.app_authors, "you");
  EXPECT_EQ(package.app_description, "Ulmix Desktop App");
  EXPECT_EQ(context_.assets, &table_);
}

TEST_F(ContextTest, Identity) {
  EXPECT_EQ(context_.config.product_name, "Ulmix");
  EXPECT_EQ(context_.config.version, version_text);
  EXPECT_EQ(context_.config.app_identifier, "Ulmix");
}

TEST_F(ContextTest, WindowsAndLocations) {
  const HostConfig& config = context_.config;
  ASSERT_EQ(config.windows.size(), 1u);
  EXPECT_EQ(config.windows[0], main_window_settings());
  // The distribution location here is a relative page path kept as written, not a URL.
  EXPECT_EQ(location_text(config.distribution_location), "../src");
  EXPECT_TRUE(std::holds_alternative<PagePath>(config.distribution_location));
  EXPECT_FALSE(config.inject_global_api);

  // Setting a URL replaces the page path, and the stored text is the normalized URL with a
  // trailing slash.
  context_.set_distribution_location(*Url::parse("http://localhost:5000"));
  EXPECT_EQ(location_text(context_.config.distribution_location), "http://localhost:5000/");
}

TEST_F(ContextTest, SecurityAndScopes) {
  const HostConfig& config = context_.config;
  EXPECT_EQ(config.content_security_policy, std::nullopt);
  EXPECT_FALSE(config.freeze_object_prototype);
  EXPECT_TRUE(config.remote_bridge_domains.empty());
  EXPECT_FALSE(config.plain_http_asset_scheme);
  ASSERT_EQ(config.http_scope.size(), 1u);
  const Url& scope = config.http_scope[0];
  EXPECT_EQ(scope.scheme(), "https");
  EXPECT_EQ(scope.path(), "/");
  EXPECT_EQ(scope.query(), std::nullopt);
  // The scope entry is a plain address with no wildcard, a root path and no query.
  EXPECT_EQ(scope.serialize().find('*'), std::string::npos);
  EXPECT_TRUE(config.file_scope.empty());
  EXPECT_TRUE(config.asset_scope.empty());
  EXPECT_TRUE(context_.shell_commands.empty());
  EXPECT_EQ(context_.shell_open_pattern, std::nullopt);
}

TEST_F(ContextTest, Updater) {
  const HostConfig& config = context_.config;
  EXPECT_TRUE(config.updater_active);
  EXPECT_TRUE(config.updater_dialog);
  ASSERT_EQ(config.updater_endpoints.size(), 1u);
  const Url endpoint = Url::parse(config.updater_endpoints[0]).value();
  EXPECT_EQ(endpoint.scheme(), "https");
  EXPECT_EQ(endpoint.path(), "/releases/latest.json");
  EXPECT_EQ(endpoint.query(), std::nullopt);
  EXPECT_EQ(endpoint.serialize(), config.updater_endpoints[0]);
  EXPECT_EQ(endpoint.serialize().find("{{"), std::string::npos);
  // The HTTP scope is the root of the endpoint's host.
  EXPECT_EQ(endpoint.host(), config.http_scope[0].host());
  // The single HTTP scope entry has the same host and port as the update endpoint.
  EXPECT_EQ(endpoint.port(), config.http_scope[0].port());
  EXPECT_EQ(config.updater_public_key.size(), 152u);
  EXPECT_EQ(config.updater_install_mode, InstallMode::passive);
  EXPECT_TRUE(config.updater_installer_args.empty());
  // The platform key is the target and the architecture joined by a hyphen.
  EXPECT_EQ(update_platform().key(), update_platform().target + "-" + update_platform().arch);
  EXPECT_EQ(updater_user_agent, "velmo/updater");
}

TEST_F(ContextTest, TrayAndPackaging) {
  const HostConfig& config = context_.config;
  EXPECT_EQ(config.tray_icon_path, "icons/icon.ico");
  EXPECT_EQ(config.tray_title, std::nullopt);
  EXPECT_EQ(config.icon_files, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                         "icons/128x128@2x.png", "icons/icon.icns",
                                                         "icons/icon.ico"}));
}

TEST_F(ContextTest, TwoIconBuffersOfTheStoredPicture) {
  // 262144 bytes are 256 by 256 pixels at 4 bytes each.
  ASSERT_EQ(context_.window_icon.size(), 262144u);
  ASSERT_EQ(context_.tray_icon.size(), 262144u);
  EXPECT_EQ(context_.window_icon, context_.tray_icon);
  // Equal contents at different addresses: the two icons are separate buffers, so changing one
  // leaves the other intact.
  EXPECT_NE(context_.window_icon.data(), context_.tray_icon.data());
  // Not a blank picture: some pixels are transparent (the rounded corners),
  // some opaque.
  auto alpha_at = [&](std::size_t x, std::size_t y) { return context_.window_icon[(y * 256 + x) * 4 + 3]; };
  EXPECT_EQ(alpha_at(0, 0), 0);
  EXPECT_EQ(alpha_at(128, 128), 255);
}

}  // namespace
}  // namespace ulmix
