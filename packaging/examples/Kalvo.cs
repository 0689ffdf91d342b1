// Declarations of kalvo.dll (libkalvo.so elsewhere) for C# and the other
// .NET languages: the 29 functions of kalvo.h and its two records.
//
// Every function uses the C calling convention (cdecl), also in 32-bit
// processes, so each import says CallingConvention.Cdecl.  Text is UTF-16
// (CharSet.Unicode).  A text the library hands out (an element's name, an
// interference's formula) belongs to the library: it is an IntPtr, read
// with Marshal.PtrToStringUni, never freed.  A KalvoList is an IntPtr from
// KalvoCreateList, given back to KalvoDeleteList.
//
// The DLL is found as Windows finds any DLL: beside the program first.
// Its width must be the process's: the x86 zip's for a 32-bit process
// (or "Prefer 32-bit"), the x64 zip's for a 64-bit one.
using System;
using System.Runtime.InteropServices;

namespace KalvoInterop
{
    // One isotope: 40 bytes, the fields at the offsets of kalvo.h.
    [StructLayout(LayoutKind.Explicit, Size = 40)]
    public struct IsotopeRecord
    {
        [FieldOffset(0)] public ushort Name;           // symbol code, "Fe" = 0x4665
        [FieldOffset(8)] public double Mass;           // u
        [FieldOffset(16)] public double Abundance;     // percent
        [FieldOffset(24)] public double RSF;           // relative sensitivity factor
        [FieldOffset(32)] public short AbundanceFormat; // decimals the file gave
    }

    // One interference: 32 bytes.  Formula points into the library and
    // stays valid until the next interference result is handed out.
    [StructLayout(LayoutKind.Explicit, Size = 32)]
    public struct InterferenceRecord
    {
        [FieldOffset(0)] public IntPtr Formula;
        [FieldOffset(8)] public double Mass;
        [FieldOffset(16)] public double Abundance;
        [FieldOffset(24)] public int IsotopeCount;

        public string FormulaText { get { return Marshal.PtrToStringUni(Formula); } }
    }

    public static class Kalvo
    {
        // "kalvo" is kalvo.dll on Windows and libkalvo.so elsewhere.
        const string Library = "kalvo";

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern int KALVO_GetVersion([Out] char[] destination); // room for 11 units

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern IntPtr KalvoCreateList();
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern void KalvoDeleteList(IntPtr list);
        // A null path reads the file the settings (KALVO_SETTINGS) name.
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern int KalvoReadElements(IntPtr list, string path);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern int KalvoFirstMass(IntPtr list, ref IsotopeRecord record, double mass);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern int KalvoNextMass(IntPtr list, ref IsotopeRecord record);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern int KalvoFirstIsotope(IntPtr list, ref IsotopeRecord record, string text);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern int KalvoNextIsotope(IntPtr list, ref IsotopeRecord record);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern int KalvoMainIsotope(IntPtr list, ref IsotopeRecord record, string text);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern int KalvoFirstInterference(IntPtr list, ref InterferenceRecord record, double mass,
                                                        double threshold);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern int KalvoNextInterference(IntPtr list, ref InterferenceRecord record);

        // Records the library allocates (an alternative to the structs above).
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern IntPtr KalvoCreateIsotope();
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern void KalvoDeleteIsotope(IntPtr record);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern ushort KalvoIsotopeSymbol(ref IsotopeRecord record);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern double KalvoIsotopeMass(ref IsotopeRecord record);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern double KalvoIsotopeAbundance(ref IsotopeRecord record);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern short KalvoIsotopeAbundanceFormat(ref IsotopeRecord record);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern double KalvoIsotopeRSF(ref IsotopeRecord record);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern IntPtr KalvoCreateInterference();
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern void KalvoDeleteInterference(IntPtr record);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern IntPtr KalvoInterferenceFormula(ref InterferenceRecord record);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern double KalvoInterferenceMass(ref InterferenceRecord record);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern double KalvoInterferenceAbundance(ref InterferenceRecord record);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern ushort KalvoNumberToSymbol(ushort number);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern ushort KalvoSymbolToNumber(ushort code);
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern IntPtr KalvoNumberToName(ushort number); // Marshal.PtrToStringUni
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern int KalvoNumberSymbols();
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern IntPtr KalvoSymbolToString([Out] char[] destination, ushort code); // room for 3
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl, CharSet = CharSet.Unicode)]
        public static extern ushort KalvoStringToSymbol(string text);
    }
}
