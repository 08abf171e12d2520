// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The account the session probe signs in with. Both passwords are distinctive, so that finding
// either in the probe's output cannot be chance.
namespace probe_account {

inline constexpr char kUser[] = "alice";
inline constexpr char kPassword[] = "Qu1llory-s3cret-7f3e";
inline constexpr char kWrongPassword[] = "Qu1llory-wr0ng-19ab";
// Printed once on each channel at the end of a complete run, to show that both were captured.
inline constexpr char kDoneMarker[] = "session probe: done";

} // namespace probe_account
