// A C# host of the library through the declarations of Kalvo.cs, as a
// .NET host uses them: the records' layout, UTF-16 text both ways, and a
// search, on the bundled data.  Prints "N passed, N failed".
//
//     KALVO_SETTINGS=SETTINGS mono kalvo-check.exe ELEMENTS-FILE
//
// SETTINGS names the bundled interference file and the components Ar, O,
// N, H and C.
using System;
using System.Runtime.InteropServices;
using KalvoInterop;

static class KalvoCheck
{
    static int checks, failures;

    static void Check(bool condition, string what)
    {
        ++checks;
        if (!condition) { ++failures; Console.Error.WriteLine("failed: " + what); }
    }

    static int Main(string[] args)
    {
        Check(Marshal.SizeOf(typeof(IsotopeRecord)) == 40, "IsotopeRecord is 40 bytes");
        Check(Marshal.SizeOf(typeof(InterferenceRecord)) == 32, "InterferenceRecord is 32 bytes");
        char[] version = new char[16];
        Check(Kalvo.KALVO_GetVersion(version) == 1 && new string(version, 0, 10) == "unreleased" && version[10] == 0,
              "version text");
        Check(Kalvo.KalvoNumberSymbols() == 104, "104 entries");
        Check(Marshal.PtrToStringUni(Kalvo.KalvoNumberToName(26)) == "Iron", "26 is Iron");
        Check(Kalvo.KalvoStringToSymbol("Fe") == 0x4665, "Fe is 0x4665");
        char[] symbol = new char[3];
        Kalvo.KalvoSymbolToString(symbol, 0x4865);
        Check(new string(symbol, 0, 2) == "He", "0x4865 is He");

        IntPtr list = Kalvo.KalvoCreateList();
        Check(Kalvo.KalvoReadElements(list, args[0]) == 1, "elements file read");
        IsotopeRecord isotope = new IsotopeRecord();
        Check(Kalvo.KalvoFirstIsotope(list, ref isotope, "56Fe") == 1 && isotope.Name == 0x4665 &&
              isotope.Mass == 55.93493554 && isotope.Abundance == 91.754 && isotope.AbundanceFormat == 3,
              "56Fe");
        Check(Kalvo.KalvoMainIsotope(list, ref isotope, "Cl") == 1 && isotope.Mass == 34.96885269, "main isotope of Cl");
        Check(Kalvo.KalvoIsotopeMass(ref isotope) == isotope.Mass, "the accessor reads the same mass");
        int masses = 0;
        for (int found = Kalvo.KalvoFirstMass(list, ref isotope, 40.0); found != 0;
             found = Kalvo.KalvoNextMass(list, ref isotope)) ++masses;
        Check(masses == 3, "three isotopes of mass 40");
        InterferenceRecord interference = new InterferenceRecord();
        string formulas = "";
        for (int found = Kalvo.KalvoFirstInterference(list, ref interference, 56.0, 0.01); found != 0;
             found = Kalvo.KalvoNextInterference(list, ref interference))
            formulas += interference.FormulaText + " ";
        Check(formulas == "112Cd++ 112Sn++ O16Ar40 H1N15Ar40 H2N14Ar40 ", "the interferences near 56: " + formulas);
        Check(Kalvo.KalvoFirstInterference(list, ref interference, 0.5, 0.01) == 0 && interference.Mass == 0.0 &&
              interference.Formula == IntPtr.Zero, "nothing near 0.5 u, the record cleared");
        Kalvo.KalvoDeleteList(list);
        Console.WriteLine("{0} passed, {1} failed", checks - failures, failures);
        return failures == 0 ? 0 : 1;
    }
}
