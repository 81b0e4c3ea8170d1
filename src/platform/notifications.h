#pragma once
// The local notification service that schedules the game's reminders.
#include "services/LocalNotificationService.h"
