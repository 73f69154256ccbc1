#include "framework/tray.h"

#include <random>
#include <string_view>

namespace ulmix::framework {
namespace {

std::string draw_tray_id() {
  static constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string id;
  id.reserve(tray_id_length);
  for (std::size_t i = 0; i < tray_id_length; ++i) id += alphabet[pick(source)];
  return id;
}

}  // namespace

TrayMenu& TrayMenu::add_item(std::string id, std::string title) {
  entries_.emplace_back(TrayMenuItem{std::move(id), std::move(title)});
  return *this;
}

TrayMenu& TrayMenu::add_separator() {
  entries_.emplace_back(TrayMenuSeparator{});
  return *this;
}

TrayDescription::TrayDescription(TrayMenu menu) : id_(draw_tray_id()), menu_(std::move(menu)) {}

}  // namespace ulmix::framework
