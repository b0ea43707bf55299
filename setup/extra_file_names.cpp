/*
 * Holds the shared name list that create_file() walks and builds the values meant for it; the two
 * meet only through an assignment made elsewhere, since nothing here fills the vector.
 */
#include "setup/extra_file_names.hpp"

namespace setup {

// While this is still empty, create_file() runs its loop zero times and prints both of its
// connected lines without writing an extra file or reporting an error.
std::vector<std::string> file_names;

// Builds a new vector on each call and leaves file_names untouched, so calling it without
// assigning the result has no effect on the connect step.
std::vector<std::string> extra_file_names()
{
    // Each entry is a bare name that create_file() joins to the command file's folder. Names must
    // stay distinct: the files are opened with CreateOrTruncate, so a repeated name would
    // overwrite the earlier file, and a file already there under one of these names loses its
    // content.
    return {
        "System_Configuration.txt",
        "Network_Setup.txt",
        "Firewall_Settings.txt",
        "User_Access_Control.txt",
        "Software_Installation.txt",
        "Hardware_Drivers.txt",
        "Security_Patch_Update.txt",
        "BIOS_Update.txt",
        "Boot_Configuration.txt",
        "Virus_Scan_Settings.txt",
        "Proxy_Settings.txt",
        "VPN_Configuration.txt",
        "Backup_Schedule.txt",
        "Cloud_Sync_Settings.txt",
        "DNS_Configuration.txt",
        "Printer_Installation.txt",
        "Display_Resolution.txt",
        "Audio_Settings.txt",
        "Power_Management.txt",
        "Bluetooth_Configuration.txt",
        "USB_Driver_Installation.txt",
        "Hard_Disk_Partition.txt",
        "File_Sharing_Settings.txt",
        "Internet_Connection_Settings.txt",
        "IP_Address_Configuration.txt",
        "Virtual_Machine_Setup.txt",
        "Operating_System_Installation.txt",
        "Data_Encryption_Settings.txt",
        "Account_Privileges.txt",
        "Remote_Access_Configuration.txt",
        "Wireless_Network_Settings.txt",
        "Monitor_Calibration.txt",
        "Task_Scheduler.txt",
        "System_Restore_Settings.txt",
        "Graphics_Card_Installation.txt",
        "SSD_Configuration.txt",
        "Keyboard_Settings.txt",
        "Mouse_Sensitivity.txt",
        "LAN_Settings.txt",
        "Safe_Mode_Boot.txt",
        "Network_Diagnostics.txt",
        "Device_Manager_Settings.txt",
    };
}

} // namespace setup
